/*
 * Builds a throwaway data folder on disk that tests can read through the ordinary catalogue code.
 * The constructor fills it with star files and then deep-sky files, while the window's own files
 * are added only when a test asks for them. Catalogue files are built in memory by a BinaryWriter
 * and then handed to Write, which puts them under the temporary root, so a test can replace or
 * remove one afterwards. The records refer to one another across files by number, so a number
 * changed in one file has to be changed in the others too.
 */
#pragma once
// A small data folder for the search, list and picture tests: a few stars with names, and a few
// objects of each deep-sky catalogue with their names, written with the layouts' own writers.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "catalogues/deepsky_files.h"
#include "catalogues/star_file.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "catalogues/deepsky_records.h"

namespace kestrune::testfix {

class ObjectData {
public:
    // dir_ is a member, so the temporary folder already exists when the body runs and the two
    // writers can use Root().
    ObjectData()
    {
        dir_.setAutoRemove(true);
        WriteStars();
        WriteDeepSky();
    }
    // The trailing slash lets callers append a relative path directly, as Write, Remove and the
    // tests do.
    std::string Root() const { return dir_.path().toStdString() + "/"; }
    void Write(const std::string& rel, const BinaryWriter& w) const
    {
        const std::string path = Root() + rel;
        // The folder starts out empty, so parents such as Catalogs/SAO are made first; mkpath also
        // succeeds when they already exist.
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
        AtomicReplace(path, w.str());
    }
    void Remove(const std::string& rel) const { DeleteFile(Root() + rel); }

    // What the window needs to open: the Moon picture, an empty picture list and NoImage.bmp.
    void WriteWindowFiles() const
    {
        BinaryWriter list;
        WriteImageList(list, {});
        Write(kImageListFile, list);
        for (const char* rel : {"Planets/Bitmaps/Moon.bmp", "Images/NoImage.bmp"}) {
            const std::string path = Root() + rel;
            QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(Qt::gray);
            image.save(QString::fromStdString(path), "BMP");
        }
    }

    // SAO 1..8 exist; record 9 is a number without a star; the file ends after it.
    void WriteStars() const
    {
        BinaryWriter full;
        // Values grow with the number so that stars can be told apart: star 5 gets ra 0.5 and
        // magnitude 500.
        for (int n = 1; n <= 9; ++n) {
            FullStarRecord r;
            r.number = n <= 8 ? n : 0;
            r.ra = 0.1f * float(n);
            r.magnitude = 100 * n;
            WriteFullStarRecord(full, r);
        }
        Write("Catalogs/SAO/SAO_FULL.DAT", full);
        BinaryWriter names;
        // The four rows cover the combinations: 5 and 6 have both designation and name, 7 has a
        // designation only, and 8 has a name only.
        WriteNameRecord(names, {5, MakeStarDesignation(58, "Alp", ' ', "Ori"), "Betelgeuse"});
        WriteNameRecord(names, {6, MakeStarDesignation(19, "Bet", ' ', "Ori"), "Rigel"});
        WriteNameRecord(names, {7, MakeStarDesignation(0, "Alp", '1', "Cen"), ""});
        WriteNameRecord(names, {8, MakeStarDesignation(0, "", ' ', ""), "Nameless Wonder"});
        Write("Catalogs/SAO/NAME_CROSSREF.DAT", names);
    }

    void WriteDeepSky() const
    {
        // The numbers in each row are NGC number, extension, Messier number and IC number, with 0
        // for none. The last row has a name but no number at all.
        BinaryWriter names;
        // A weaker match for "Orion" comes first in the file.
        WriteNamesRecord(names, {2099, 0, 0, 0, "Origami Cluster"});
        WriteNamesRecord(names, {1976, 0, 42, 0, "Great Orion Nebula"});
        WriteNamesRecord(names, {224, 0, 31, 0, "Andromeda Galaxy"});
        WriteNamesRecord(names, {1952, 0, 1, 0, "Crab Nebula"});
        WriteNamesRecord(names, {0, 0, 0, 434, "Horsehead region"});
        WriteNamesRecord(names, {2237, 1, 0, 0, "Rosette Nebula part"});
        WriteNamesRecord(names, {0, 0, 0, 0, "Nothing numbered"});
        Write(kNamesFile, names);

        BinaryWriter rngc;
        // These are the same number and extension pairs that the names file uses, here in
        // ascending order.
        for (auto [n, e] : std::vector<std::pair<int, int>>{{224, 0}, {1952, 0}, {1976, 0}, {2099, 0}, {2237, 1}}) {
            RngcFullRecord r;
            r.number = int16_t(n);
            r.extension = int16_t(e);
            r.type = 5;
            WriteRngcFullRecord(rngc, r);
        }
        Write(kRngcFullFile, rngc);

        BinaryWriter ic;
        // Writes 434 default records so that a 434th exists, the highest IC number used by the
        // names and the cross-reference.
        for (int n = 1; n <= 434; ++n)
            WriteIcFullRecord(ic, IcFullRecord{});
        Write(kIcFullFile, ic);

        BinaryWriter icx;
        WriteIcXRefRecord(icx, {434, 0, 0, 0});
        Write(kIcXRefFile, icx);

        BinaryWriter messier;
        for (int n = 1; n <= kMessierRecords; ++n) {
            MessierRecord r;
            // Only the 42nd record points to an NGC object, 1976, in step with the Orion row of
            // the names file; the others hold 0.
            r.rngc = int16_t(n == 42 ? 1976 : 0);
            WriteMessierRecord(messier, r);
        }
        Write(kMessierFile, messier);

        BinaryWriter lynd;
        // These two numbers are the ones that Barnard 33 and 92 give in their last field below;
        // Barnard 34 and 370 hold 0 there.
        for (int n : {1630, 1641}) {
            LyndFullRecord r;
            r.number = int16_t(n);
            WriteLyndFullRecord(lynd, r);
        }
        Write(kLyndFullFile, lynd);

        BinaryWriter barnard;
        WriteBarnardRecord(barnard, {33, 0, 1.48f, -0.04f, "Horsehead Nebula", 1630});
        WriteBarnardRecord(barnard, {34, 0, 1.5f, 0.5f, "Nebula without Lynd", 0});
        WriteBarnardRecord(barnard, {92, 1, 4.7f, -0.3f, "Dark Nebula A", 1641});
        WriteBarnardRecord(barnard, {370, 0, 5.0f, 0.2f, "Last Nebula", 0});
        Write(kBarnardFile, barnard);

        BinaryWriter arp;
        // The third record keeps its default values, so the file also holds an entry without a
        // name.
        std::vector<ArpRecord> arps(3);
        arps[0].name = "Arp One";
        arps[0].ra = 0.5f;
        arps[1].name = "Arp Two";
        arps[1].ra = 0.7f;
        WriteArpFile(arp, {}, arps);
        Write(kArpFile, arp);
        BinaryWriter arpX;
        WriteArpXRefRecord(arpX, {1, 0, 0, 0, 0, "Peculiar Nebula Pair"});
        WriteArpXRefRecord(arpX, {2, 0, 0, 0, 0, "Whirl"});
        Write(kArpXRefFile, arpX);

        BinaryWriter rc3;
        WriteRc3XRefRecord(rc3, {224, 0, 0, 0});
        // An all-zero row sits between two filled ones, so a reader meets an entry without a
        // cross-reference before the last match.
        WriteRc3XRefRecord(rc3, {0, 0, 0, 0});
        WriteRc3XRefRecord(rc3, {1976, 0, 0, 0});
        Write(kRc3XRefFile, rc3);
    }

private:
    // Deletes the folder with the object. It can't be copied, so neither can ObjectData, which is
    // why helpers take it by reference.
    QTemporaryDir dir_;
};

} // namespace kestrune::testfix
