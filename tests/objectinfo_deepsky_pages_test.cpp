// The deep-sky pages of the object information window: each catalogue's record as label texts
// and description lines, the cross-catalogue switches, on small fixture folders and on the real
// data folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

#include "state/app_state.h"
#include "catalogues/deepsky_files.h"
#include "objectinfo/deepsky_info.h"
#include "objectinfo/forms/deepsky_page.h"
#include "objectinfo/forms/object_info_form.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "test_support.h"
#include "catalogues/deepsky_records.h"

using namespace kestrune;

namespace {

// A plain galaxy whose text fields stay blank, so its page has no description. The right ascension
// follows the number, for example 0.224 for 224, which keeps neighbouring records apart.
RngcFullRecord Rngc(int number, int extension = 0)
{
    RngcFullRecord r;
    r.number = static_cast<int16_t>(number);
    r.extension = static_cast<int16_t>(extension);
    r.type = 5;
    r.ra = 0.001f * number;
    r.dec = 0.1f;
    r.magnitude = 12.0f;
    return r;
}

// A data folder with a few objects of every catalogue.
class DeepSkyPages : public ::testing::Test {
protected:
    // ProgPath has to be set before the fixtures are written, because PathOf puts it in front of
    // each file name. It ends in a slash since the names are appended directly.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        s = std::make_unique<AppState>();
        s->Settings.ProgPath = dir_.path().toStdString() + "/";
        WriteFixtures();
    }

    std::string PathOf(const char* file) const { return s->Settings.ProgPath + file; }

    // Creates the file's folder first, as a catalogue name may contain a subfolder. A failed
    // assertion here leaves only this helper, not the calling test, but still marks the test as
    // failed.
    void Write(const char* file, const BinaryWriter& w)
    {
        const std::string path = PathOf(file);
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
        ASSERT_TRUE(AtomicReplace(path, w.str())) << path;
    }

    // Selects the object the way the window does, through CurrentObject, and then fills the page
    // from it. The numbers of other catalogues stay in CurrentObject from one call to the next, so
    // a test can see what an earlier record left there.
    DeepSkyPageFill Show(int category, int number, int extension = 0)
    {
        s->CurrentObject.category = category;
        s->CurrentObject.numberOf(category) = number;
        s->CurrentObject.extension = extension;
        return ShowDeepSkyRecord(*s, category);
    }

    void WriteFixtures()
    {
        BinaryWriter names;
        // The first, third and fourth values are the RNGC, Messier and IC numbers that lead to the
        // name, so 224 and M31 share one record while the last is reachable only as IC 434.
        WriteNamesRecord(names, {224, 0, 31, 0, "Andromeda Galaxy"});
        WriteNamesRecord(names, {1952, 0, 1, 0, "Crab Nebula"});
        WriteNamesRecord(names, {0, 0, 0, 434, "Horsehead region"});
        Write(kNamesFile, names);

        // Numbers 1..2000 with 224A after 224; a damaged record with number 224 early in the
        // file, which a scan from its estimate never reaches.
        std::vector<RngcFullRecord> rngc;
        // The extra 224A shifts the positions: up to 224 a number n sits at index n - 1, 224A
        // takes index 224, and from 225 on index and number are equal. The indexes used below rely
        // on this.
        for (int n = 1; n <= 2000; ++n) {
            rngc.push_back(Rngc(n));
            if (n == 224)
                rngc.push_back(Rngc(224, 1));
        }
        // Index 100 held number 101, which is thereby missing from the file. The magnitude of 99
        // would show up in the RNGC test if this record were taken for the real 224.
        rngc[100] = Rngc(224);
        rngc[100].magnitude = 99.0f;
        // The reference stays valid only because nothing is appended to the vector after this
        // point.
        RngcFullRecord& m31 = rngc[223];
        m31.ra = 0.18648f;
        m31.dec = 0.72028f;
        m31.magnitude = 3.4f;
        m31.dreyer = "eB:eL:vmE = M31";
        m31.palomar = "E;S X";
        // Two references with a number and one bare letter: the first two set the IC and Messier
        // numbers and enable their switches, the last yields only the title of a source.
        m31.crossReferences = "IC1234 M31 D";
        // The text after IC is not a number, which makes the conversion fail in the middle of the
        // cross references. The D in front of it is valid, so the failure comes after a good
        // entry.
        rngc[225].crossReferences = "D ICx";   // RNGC 225
        rngc[225].dreyer = "eL";
        rngc[1952].type = 3;                    // RNGC 1952
        BinaryWriter full;
        for (const RngcFullRecord& r : rngc)
            WriteRngcFullRecord(full, r);
        Write(kRngcFullFile, full);

        BinaryWriter dreyer;
        WriteDreyerDictionary(dreyer, {{"eB", "extremely bright"},
                                       {"eL", "extremely large"},
                                       {"vmE", "very much extended"},
                                       {"=", "same as (similar to)"}});
        Write(kDreyerDictionaryFile, dreyer);
        // The dictionary is addressed by position, so it is written at full length with blank
        // entries apart from two. The positions count from one, hence the - 1.
        std::vector<DictionaryEntry> palomar(kPalomarEntries);
        palomar[815 - 1] = {"E", "elliptical"};
        palomar[1347 - 1] = {"S", "spiral"};
        BinaryWriter pal;
        WritePalomarDictionary(pal, palomar);
        Write(kPalomarDictionaryFile, pal);

        BinaryWriter ic;
        // These records are given no number of their own: the place in the file is the IC number,
        // so 434 is the 434th record and 501 does not exist.
        for (int n = 1; n <= 500; ++n) {
            IcFullRecord r;
            r.type = n == 434 ? 3 : 5;
            r.ra = 1.4f;
            r.dec = -0.04f;
            // The value -100 stands for an unknown magnitude; the same value is expected in
            // CurrentObject when no record is found.
            r.magnitude = n == 434 ? -100 : 11;
            r.dreyer = n == 434 ? "eL" : "";
            WriteIcFullRecord(ic, r);
        }
        Write(kIcFullFile, ic);
        BinaryWriter icx;
        // The values used are the IC number first, the RNGC number second and the Messier number
        // last. A zero means there is no such reference, so IC 2 leads to RNGC 2000 but leaves the
        // Messier switch off.
        WriteIcXRefRecord(icx, {1, 1976, 0, 42});
        WriteIcXRefRecord(icx, {2, 2000, 0, 0});
        Write(kIcXRefFile, icx);

        BinaryWriter messier;
        // Again the place in the file is the number. Only M1 and M31 name an RNGC object, 1952 and
        // 224; the zero in the others means none.
        for (int n = 1; n <= kMessierRecords; ++n) {
            MessierRecord r;
            r.rngc = static_cast<int16_t>(n == 1 ? 1952 : n == 31 ? 224 : 0);
            r.type = static_cast<int16_t>(n == 1 ? 3 : 5);
            r.ra = 1.459f;
            r.dec = 0.384f;
            r.magnitude = 8.4f;
            r.description = n == 1 ? "Supernova remnant in Taurus" : "";
            WriteMessierRecord(messier, r);
        }
        Write(kMessierFile, messier);

        // Lynd numbers 1..100 without 40..59: the estimate of 80 starts past it.
        BinaryWriter lynd;
        // The gap moves later records forward: 1 to 39 fill the first 39 places, 60 is the 40th
        // and 80 the 60th. A search for 80 therefore has to be able to go back from its starting
        // place, and 45 has to end as not found.
        for (int n = 1; n <= 100; ++n) {
            if (n >= 40 && n <= 59)
                continue;
            LyndFullRecord r;
            r.number = static_cast<int16_t>(n);
            r.ra = 1.2f;
            r.dec = 0.3f;
            r.area = n == 80 ? 0.5f : 2.0f;
            r.opacity = static_cast<int16_t>(n == 80 ? 6 : 3);
            // Only 80 has a Barnard name, a revised number and an identification number, so its
            // neighbour 81 can show that lines without a value are left out.
            r.barnard = n == 80 ? "B33" : "";
            r.revised = static_cast<int16_t>(n == 80 ? 1234 : 0);
            r.idNumber = static_cast<int16_t>(n == 80 ? 56 : 0);
            WriteLyndFullRecord(lynd, r);
        }
        Write(kLyndFullFile, lynd);

        BinaryWriter barnard;
        for (int n = 1; n <= 60; ++n) {
            BarnardRecord r;
            r.number = static_cast<int16_t>(n);
            r.ra = 1.48f;
            r.dec = -0.043f;
            r.name = n == 33 ? "Horsehead Nebula" : "";
            WriteBarnardRecord(barnard, r);
            // The same record is written a second time as 33A, with the name removed and a Lynd
            // number added. The two share number 33, so a lookup has to compare the extension as
            // well.
            if (n == 33) {
                r.extension = 1;
                r.name = "";
                r.lynd = 80;
                WriteBarnardRecord(barnard, r);
            }
        }
        Write(kBarnardFile, barnard);

        // The indexes in the Arp records count from zero, so primary 1 and secondary 43 pick
        // exactly the two texts set here. The last valid index is 43.
        std::vector<std::string> taxonomies(kArpTaxonomies);
        taxonomies[1] = "Spiral galaxies: low surface brightness companion";
        taxonomies[43] = "Miscellaneous";
        std::vector<ArpRecord> arp(10);
        for (int n = 1; n <= 10; ++n) {
            ArpRecord& r = arp[n - 1];
            r.name = "Arp galaxy " + std::to_string(n);
            // Exactly halfway between two tenths and exact in binary, so it tests the rounding:
            // the page is expected to show 3.3, where rounding halves to even would give 3.2.
            r.size = 3.25f;
            r.ra = 2.0f;
            r.dec = 0.5f;
            r.primary = 1;
            r.secondary = 43;
        }
        arp[4].name = "NGC 2535 and NGC 2536 pair abc";   // 30 characters
        arp[6].primary = 44;                               // outside the header's texts
        arp[6].secondary = -1;
        BinaryWriter arpFile;
        WriteArpFile(arpFile, taxonomies, arp);
        Write(kArpFile, arpFile);
        BinaryWriter arpx;
        // Arp 3 refers to RNGC 224 and M31 and brings a common name that replaces the one in its
        // own record. Arp 7 refers only to IC 342 and has a blank name, so its own name is kept.
        WriteArpXRefRecord(arpx, {3, 224, 0, 0, 31, "Andromeda"});
        WriteArpXRefRecord(arpx, {7, 0, 0, 342, 0, ""});
        Write(kArpXRefFile, arpx);

        BinaryWriter rc3x, rc3n;
        for (int n = 1; n <= 10; ++n) {
            // Both RC3 files hold one record per number, filled or not, so that record 7 stays in
            // seventh place in each of them.
            WriteRc3XRefRecord(rc3x, n == 7 ? Rc3XRefRecord{224, 1, 342, 2} : Rc3XRefRecord{});
            WriteRc3NamesRecord(rc3n, n == 7 ? Rc3NamesRecord{"UGC 454 PGC 2557", "SA(s)b", "3.0",
                                                              "I-II"}
                                             : Rc3NamesRecord{});
        }
        Write(kRc3XRefFile, rc3x);
        Write(kRc3NamesFile, rc3n);
        DeepSkyObject g;
        g.number = 7;
        g.ra2000 = 0.19f;   // the catalogue place; ra and dec hold it precessed
        g.dec2000 = 0.72f;
        g.ra = 0.2f;
        g.dec = 0.721f;
        g.magnitude = 4.36f;
        g.major = 0.055f;
        g.minor = 0.018f;
        g.posAngle = 0.5f;
        // Object 7 sits at index 1, behind a blank one, so it has to be found by its number and
        // not by its place. The table is filled and marked as loaded by hand, since the fixtures
        // include no file for it.
        s->DeepSky.Cat[Rc3Cat].objects = {DeepSkyObject{}, g};
        s->DeepSky.Cat[Rc3Cat].loaded = true;
    }

    QTemporaryDir dir_;
    std::unique_ptr<AppState> s;
    // Collects the messages raised during a test, so that a test can compare their texts or
    // require that there were none.
    MessageRecorder messages;
};

TEST(DeepSkyTypes, TextsOfTheCodesAndOutsideTheLists)
{
    struct C { int code; const char* text; };
    // A two-digit code gives one text per digit: 13 is 1 and 3, 40 is 4 and 0, 91 is 9 and 1. The
    // exception is 15, which gives the single text Galaxy, just as 5 does. Codes outside the range
    // give an empty text.
    for (const C& c : {C{5, "Galaxy"}, C{15, "Galaxy"}, C{13, "Open cluster, Diffuse nebula"},
                       C{3, "Diffuse nebula"}, C{0, "Unverified southern object"},
                       C{91, "Object in Small Magellanic Cloud, Open cluster"},
                       C{40, "Planetary nebula, Unverified southern object"},
                       C{100, ""}, C{-3, ""}})
        EXPECT_EQ(RngcTypeText(c.code), c.text) << c.code;
    // The IC codes run from 0 to 16 and are not split into digits: 13 has a text of its own here.
    for (const C& c : {C{0, "Uncertain type or may not exist"}, C{16, "Plate defect"},
                       C{13, "Single star"}, C{17, ""}, C{-1, ""}})
        EXPECT_EQ(IcTypeText(c.code), c.text) << c.code;
    for (const C& c : {C{5, "Galaxy"}, C{6, ""}})
        EXPECT_EQ(MessierTypeText(c.code), c.text) << c.code;
    for (const C& c : {C{1, "very light"}, C{6, "very dark"}, C{0, ""}, C{7, ""}})
        EXPECT_EQ(LyndOpacityText(c.code), c.text) << c.code;
    // Zero means no suffix, and 1 to 7 are the letters A to G.
    for (const C& c : {C{0, ""}, C{1, "A"}, C{7, "G"}, C{8, ""}})
        EXPECT_EQ(RngcExtensionText(c.code), c.text) << c.code;
}

TEST_F(DeepSkyPages, RngcRecordWithItsThreeCodes)
{
    const DeepSkyPageFill f = Show(RngcCategory, 224);
    // Found from its estimate: the damaged early record is never read.
    EXPECT_EQ(*f.dsNum, "RNGC Catalog Number: 224");
    // The magnitude tells the real record, 3.4, from the damaged one, 99, which carries the same
    // number.
    EXPECT_FLOAT_EQ(s->CurrentObject.magnitude, 3.4f);
    EXPECT_EQ(*f.dsName, "Common name(s): Andromeda Galaxy");
    EXPECT_EQ(s->CurrentObject.name, "Andromeda Galaxy");
    EXPECT_EQ(*f.dsType, "Object type: Galaxy");
    EXPECT_FLOAT_EQ(s->CurrentObject.ra, 0.18648f);
    EXPECT_FLOAT_EQ(s->CurrentObject.dec, 0.72028f);
    EXPECT_EQ(s->CurrentObject.pmRA, 0.0f);
    EXPECT_TRUE(f.refreshTimed);
    EXPECT_TRUE(f.descFilled);
    // The fixed wording wins over the dictionaries in two places: the equals sign becomes "same
    // object as", and S becomes "south" although the Palomar entry written for it says spiral.
    // Tokens without an entry, M31 and X, are carried over, the X in lower case. The blank after
    // each translation is part of the expected text.
    EXPECT_EQ(f.desc.PlainText(),
              "Dreyer's NGC Catalogue Description\n"
              "Code: eB:eL:vmE = M31\n"
              "Translation: Extremely bright, extremely large, very much extended same object as M31 \n"
              "\n"
              "Palomar Sky Survey Description\n"
              "Code: E;S X\n"
              "Translation: Elliptical,south x \n"
              "\n"
              "Cross References\n"
              "Code: IC1234 M31 D\n"
              "Translation: Dreyer 1895, 1908, Index Catalogues: IC1234\n"
              "Becvar 1959, Messier Catalogue: M31\n"
              "de Vaucouleurs and de Vaucouleurs 1964, Reference Catalogue of Bright Galaxies");
    EXPECT_TRUE(f.enableIc);
    EXPECT_TRUE(f.enableMessier);
    EXPECT_FALSE(f.enableRngc);
    // Both numbers come from the cross-reference string of the record, not from the names file,
    // which holds no IC number for this object.
    EXPECT_EQ(s->CurrentObject.numberOf(IcCategory), 1234);
    EXPECT_EQ(s->CurrentObject.numberOf(MessierCategory), 31);
    EXPECT_TRUE(messages.calls.empty());

    // The suffixed component: its letter, no names, blank codes leave the box empty.
    const DeepSkyPageFill a = Show(RngcCategory, 224, 1);
    EXPECT_EQ(*a.dsNum, "RNGC Catalog Number: 224A");
    EXPECT_EQ(*a.dsName, "");
    // Filled but empty is a result of its own: it makes the page clear its box instead of keeping
    // the description of the object shown before.
    EXPECT_TRUE(a.descFilled);
    EXPECT_TRUE(a.desc.Empty());
    EXPECT_FALSE(a.enableIc || a.enableMessier);
}

TEST_F(DeepSkyPages, NumbersTheFilesDoNotHoldGiveEmptyFields)
{
    struct C { int category, number; };
    // The numbers lie just past the end of a file (501, 61, 11), far past it (5000, 30000), in the
    // Lynd gap (45), at or below zero, or, for RC3 number 8, outside the table in memory.
    for (const C& c : {C{RngcCategory, 5000}, C{RngcCategory, 0}, C{IcCategory, 501},
                       C{IcCategory, 0}, C{MessierCategory, 111}, C{LyndCategory, 45},
                       C{LyndCategory, 30000}, C{BarnardCategory, 61}, C{ArpCategory, 11},
                       C{ArpCategory, -2}, C{Rc3Category, 8}}) {
        // Leaves a name and a magnitude of 3.4 in CurrentObject, so the checks below show that a
        // failed lookup resets them.
        Show(RngcCategory, 224);   // something on the page first
        const DeepSkyPageFill f = Show(c.category, c.number);
        SCOPED_TRACE(std::to_string(c.category) + " " + std::to_string(c.number));
        // The labels are set to empty texts, not left unset. An unset label means that the page
        // was never reached, as happens with a missing file.
        EXPECT_EQ(*f.dsNum, "");
        EXPECT_EQ(*f.dsName, "");
        EXPECT_EQ(*f.dsType, "");
        EXPECT_TRUE(f.descFilled);
        EXPECT_TRUE(f.desc.Empty());
        EXPECT_TRUE(f.clearTimed);
        EXPECT_FALSE(f.refreshTimed);
        EXPECT_EQ(s->CurrentObject.name, "");
        EXPECT_EQ(s->CurrentObject.magnitude, -100.0f);
    }
    // A number that is not in its catalogue is an ordinary result and raises no message.
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(DeepSkyPages, BadCrossReferenceNumberEndsTheFilling)
{
    const DeepSkyPageFill f = Show(RngcCategory, 225);
    ASSERT_EQ(messages.texts().size(), 1u);
    // The message quotes only what is left after IC has been taken off the reference.
    EXPECT_EQ(messages.texts()[0], "'x' is not a valid integer value");
    EXPECT_EQ(*f.dsNum, "RNGC Catalog Number: 225");
    // What was filled before the failure stays: the number and the Dreyer block. The
    // cross-reference block is missing altogether, including the valid D that precedes the bad
    // entry.
    EXPECT_EQ(f.desc.PlainText(), "Dreyer's NGC Catalogue Description\n"
                                  "Code: eL\n"
                                  "Translation: Extremely large \n");
    EXPECT_FALSE(f.enableIc);
}

TEST_F(DeepSkyPages, IcRecordAndItsCrossReferences)
{
    const DeepSkyPageFill f = Show(IcCategory, 434);
    EXPECT_EQ(*f.dsNum, "IC Catalog Number: 434");
    EXPECT_EQ(*f.dsName, "Common name(s): Horsehead region");
    EXPECT_EQ(*f.dsType, "Object type: Diffuse nebula");
    EXPECT_EQ(s->CurrentObject.magnitude, -100.0f);
    EXPECT_EQ(f.desc.PlainText(), "Dreyer's NGC Catalogue Description\n"
                                  "Code: eL\n"
                                  "Translation: Extremely large \n");
    EXPECT_FALSE(f.enableRngc || f.enableMessier);   // not in ICXRef.dat

    const DeepSkyPageFill x = Show(IcCategory, 1);
    // Without a name the IC page keeps the bare caption, whereas the RNGC page of 224A empties the
    // whole label.
    EXPECT_EQ(*x.dsName, "Common name(s): ");
    EXPECT_TRUE(x.enableRngc && x.enableMessier);
    EXPECT_EQ(s->CurrentObject.numberOf(RngcCategory), 1976);
    EXPECT_EQ(s->CurrentObject.numberOf(MessierCategory), 42);
    EXPECT_FLOAT_EQ(s->CurrentObject.magnitude, 11.0f);
    EXPECT_TRUE(x.desc.Empty());

    const DeepSkyPageFill y = Show(IcCategory, 2);
    EXPECT_TRUE(y.enableRngc);
    EXPECT_FALSE(y.enableMessier);
}

TEST_F(DeepSkyPages, MessierRecordLeadsToItsRngcObject)
{
    // The extension of 3 is a leftover no Messier object uses. The page has to reset it to 0, or
    // the RNGC lookup that follows would search for a suffixed 1952 that does not exist.
    const DeepSkyPageFill f = Show(MessierCategory, 1, 3);
    EXPECT_EQ(*f.dsNum, "Messier Catalog Number: 1");
    EXPECT_EQ(*f.dsName, "Common name(s): Crab Nebula");
    EXPECT_EQ(*f.dsType, "Object type: Diffuse nebula");
    EXPECT_EQ(f.desc.PlainText(), "Description: \nSupernova remnant in Taurus");
    EXPECT_TRUE(f.enableRngc);
    EXPECT_EQ(s->CurrentObject.numberOf(RngcCategory), 1952);
    EXPECT_EQ(s->CurrentObject.extension, 0);

    // Changes only the category, as a switch on the page would: the number 1952 read next is the
    // one the Messier record left in CurrentObject.
    s->CurrentObject.category = RngcCategory;
    const DeepSkyPageFill r = ShowRngcRecord(*s);
    EXPECT_EQ(*r.dsNum, "RNGC Catalog Number: 1952");
    EXPECT_EQ(*r.dsName, "Common name(s): Crab Nebula");
    EXPECT_EQ(*r.dsType, "Object type: Diffuse nebula");
}

TEST_F(DeepSkyPages, DarkNebulae)
{
    const DeepSkyPageFill l = Show(LyndCategory, 80);   // past its estimate
    EXPECT_EQ(*l.dsNum, "Lynd Catalog Number: 80");
    EXPECT_EQ(*l.dsName, "");
    EXPECT_EQ(*l.dsType, "Object type: Dark Nebula");
    EXPECT_EQ(s->CurrentObject.magnitude, -100.0f);
    EXPECT_EQ(l.desc.PlainText(), "Barnard catalogue cross references: B33\n"
                                  "Opacity: very dark\n"
                                  "Area (square degrees): 0.500\n"
                                  "Revised Lynd catalog number: 1234\n"
                                  "Lynd I.D. number: 56");
    // Lynd 81 has no Barnard name, so that line is dropped and the opacity moves up to be the
    // first.
    EXPECT_EQ(Show(LyndCategory, 81).desc.Lines().front().label, "Opacity:");

    // The suffixed record is asked for first and the plain one after it, so neither can be
    // answered with whichever 33 comes first in the file.
    const DeepSkyPageFill b = Show(BarnardCategory, 33, 1);
    EXPECT_EQ(*b.dsNum, "Barnard Catalog Number: 33A");
    EXPECT_EQ(*b.dsName, "Common name(s): ");
    EXPECT_EQ(s->CurrentObject.magnitude, -100.0f);
    EXPECT_EQ(b.desc.PlainText(), "Lynd catalogue cross reference: 80");
    const DeepSkyPageFill h = Show(BarnardCategory, 33, 0);
    EXPECT_EQ(*h.dsNum, "Barnard Catalog Number: 33");
    EXPECT_EQ(*h.dsName, "Common name(s): Horsehead Nebula");
    EXPECT_EQ(s->CurrentObject.name, "Horsehead Nebula");
    EXPECT_TRUE(h.desc.Empty());
}

TEST_F(DeepSkyPages, ArpRecordWithAndWithoutCrossReferences)
{
    const DeepSkyPageFill f = Show(ArpCategory, 5);
    EXPECT_EQ(*f.dsNum, "Catalogue Number: Arp 5");
    EXPECT_EQ(*f.dsName, "Common name(s): NGC 2535 and NGC 2536 pair abc");
    EXPECT_EQ(*f.dsType, "Object type: Peculiar galaxy");
    EXPECT_EQ(s->CurrentObject.magnitude, -100.0f);
    EXPECT_FALSE(f.enableRngc || f.enableIc || f.enableMessier);
    // The texts come from the taxonomy list through indexes 1 and 43, and the size of 3.25 is
    // rounded up to one decimal.
    EXPECT_EQ(f.desc.PlainText(),
              "Arp's primary taxonomy: Spiral galaxies: low surface brightness companion\n"
              "Arp's secondary taxonomy: Miscellaneous\n"
              "Size: 3.3'");

    const DeepSkyPageFill x = Show(ArpCategory, 3);
    EXPECT_EQ(*x.dsName, "Common name(s): Andromeda");
    EXPECT_TRUE(x.enableRngc && x.enableMessier);
    EXPECT_FALSE(x.enableIc);
    EXPECT_EQ(s->CurrentObject.numberOf(RngcCategory), 224);
    EXPECT_EQ(s->CurrentObject.numberOf(MessierCategory), 31);

    // Index 44 is one past the last text and -1 lies before the first. Both give an empty text,
    // and the two lines are still present.
    const DeepSkyPageFill o = Show(ArpCategory, 7);   // taxonomy indexes outside the list
    EXPECT_EQ(*o.dsName, "Common name(s): Arp galaxy 7");
    EXPECT_TRUE(o.enableIc);
    EXPECT_EQ(o.desc.Lines()[0].text, "");
    EXPECT_EQ(o.desc.Lines()[1].text, "");
}

TEST_F(DeepSkyPages, Rc3RecordFromTheTableInMemory)
{
    const DeepSkyPageFill f = Show(Rc3Category, 7);
    EXPECT_EQ(*f.dsNum, "Catalogue number: RC3 7");
    EXPECT_EQ(*f.dsName, "Other designations(s): UGC 454 PGC 2557");
    EXPECT_EQ(*f.dsType, "Object type: galaxy");
    EXPECT_FLOAT_EQ(s->CurrentObject.magnitude, 4.36f);
    // The catalogue place ra2000 is expected here, not the precessed 0.2 that the same object
    // holds in ra.
    EXPECT_FLOAT_EQ(s->CurrentObject.ra, 0.19f);
    EXPECT_TRUE(f.enableRngc && f.enableIc);
    EXPECT_EQ(s->CurrentObject.numberOf(RngcCategory), 224);
    EXPECT_EQ(s->CurrentObject.numberOf(IcCategory), 342);
    // Show passed 0, so the 1 was taken from the cross-reference record. It lets the RNGC switch
    // lead to 224A instead of 224.
    EXPECT_EQ(s->CurrentObject.extension, 1);   // the RNGC number's
    // The diameters and the angle are stored in radians: 0.055 is 3.1513 degrees, shown as 3° 9'
    // 04.6", and 0.5 is 28.648 degrees, shown as 28.6°.
    EXPECT_EQ(f.desc.PlainText(), "Galaxy type: SA(s)b\n"
                                  "Hubble stage: 3.0\n"
                                  "Luminosity class: I-II\n"
                                  "Major axis diameter: 3° 9' 04.6\"\n"
                                  "Minor axis diameter: 1° 1' 52.8\"\n"
                                  "Position angle: 28.6°");
}

TEST_F(DeepSkyPages, MissingFilesEndThePageWithTheirMessage)
{
    // The last field says whether the number label was already filled when the file was needed.
    // That holds for the two dictionaries, which are read only for the translations; the other
    // files are needed earlier, so the page ends with nothing set.
    struct C { const char* file; int category, number; bool reachedNumber; };
    for (const C& c : {C{kNamesFile, RngcCategory, 224, false},
                       C{kRngcFullFile, RngcCategory, 224, false},
                       C{kDreyerDictionaryFile, RngcCategory, 224, true},
                       C{kPalomarDictionaryFile, RngcCategory, 224, true},
                       C{kIcXRefFile, IcCategory, 434, false},
                       C{kIcFullFile, IcCategory, 434, false},
                       C{kMessierFile, MessierCategory, 1, false},
                       C{kLyndFullFile, LyndCategory, 80, false},
                       C{kBarnardFile, BarnardCategory, 33, false},
                       C{kArpFile, ArpCategory, 5, false},
                       C{kArpXRefFile, ArpCategory, 5, false},
                       C{kRc3XRefFile, Rc3Category, 7, false},
                       C{kRc3NamesFile, Rc3Category, 7, false}}) {
        SCOPED_TRACE(c.file);
        const std::string path = PathOf(c.file);
        const std::string saved = path + ".saved";
        // The file is moved aside and put back at the end of the pass, so each case runs with
        // exactly one file missing.
        ASSERT_TRUE(RenameFile(path, saved));
        messages.clear();
        const DeepSkyPageFill f = Show(c.category, c.number);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"Could not open file " + path});
        // An unset label is how the fill says that the page has nothing to show for it, as opposed
        // to an empty text that clears it.
        EXPECT_EQ(f.dsNum.has_value(), c.reachedNumber);
        EXPECT_EQ(f.descFilled, c.reachedNumber);
        ASSERT_TRUE(RenameFile(saved, path));
    }
    // A missing dictionary leaves "Translation: " with nothing after it.
    ASSERT_TRUE(DeleteFile(PathOf(kDreyerDictionaryFile)));
    const DeepSkyPageFill f = Show(IcCategory, 434);
    EXPECT_EQ(f.desc.Lines().at(2).label, "Translation:");
    EXPECT_EQ(f.desc.Lines().at(2).text, "");
}

TEST(DescText, ColoursBoldHeadingsAndOneLinePerParagraph)
{
    DescText d;
    d.AddHeading("Cross References");
    // Holds characters that HTML has to escape, and trailing blanks that are expected to be gone
    // from the HTML.
    d.AddCoded("Code:", "IC1234 <M31> & D   ");
    d.AddBlank();
    d.AddBlank();
    d.AddField("Opacity:", "very dark");
    d.AddPlain("Becvar 1959");
    // Two blank lines in a row collapse into one: heading, coded line, blank, field and plain line
    // make five.
    EXPECT_EQ(d.Lines().size(), 5u);   // one empty line between blocks, never two
    const std::string html = d.Html();
    // The three kinds of line differ in style: headings are blue and bold, captions of coded lines
    // green and bold, captions of fields blue without bold with a black value.
    EXPECT_NE(html.find("<span style=\"color:#0000ff; font-weight:bold\">Cross References</span>"),
              std::string::npos);
    EXPECT_NE(html.find("<span style=\"color:#008000; font-weight:bold\">Code:</span> "
                        "IC1234 &lt;M31&gt; &amp; D</p>"),
              std::string::npos);
    EXPECT_NE(html.find("<span style=\"color:#0000ff\">Opacity:</span> "
                        "<span style=\"color:#000000\">very dark</span>"),
              std::string::npos);
    std::size_t paragraphs = 0;
    // Each search starts one character after the last hit, so it moves on to the next paragraph
    // and ends at npos.
    for (std::size_t p = html.find("<p "); p != std::string::npos; p = html.find("<p ", p + 1))
        ++paragraphs;
    EXPECT_EQ(paragraphs, 5u);
}

// The page widget: the switches go to the catalogues the record names and back.
TEST_F(DeepSkyPages, SwitchesBetweenCataloguesOnThePage)
{
    TObjectInfo window(*s);
    TDeepSkyPage* page = window.DeepSky();
    // The children are looked up by object name, so renaming a widget breaks these checks even
    // where the member of the same name still exists.
    for (const char* name : {"dsNum", "dsName", "dsType", "dsRA", "dsSetTime"})
        EXPECT_NE(page->findChild<QLabel*>(name), nullptr) << name;
    for (const char* name : {"ShowAsRNGC", "ShowAsIC", "ShowAsMes", "XCatBtn"})
        EXPECT_NE(page->findChild<QPushButton*>(name), nullptr) << name;
    ASSERT_NE(page->findChild<QTextEdit*>("Desc"), nullptr);

    s->CurrentObject.category = ArpCategory;
    s->CurrentObject.numberOf(ArpCategory) = 3;
    // The category the page was opened with. It decides the text of XCatBtn and where that button
    // leads back to, so it is set before the page is filled.
    window.OriginalCategory = ArpCategory;
    window.RefreshObjectPage();
    EXPECT_EQ(page->dsNum->text(), "Catalogue Number: Arp 3");
    EXPECT_EQ(page->XCatBtn->text(), "Arp Info");
    EXPECT_EQ(page->dsVMag->text(), "Visual magnitude: n.a.");   // the timed fields follow
    EXPECT_TRUE(page->ShowAsRNGC->isEnabled());
    EXPECT_TRUE(page->ShowAsMes->isEnabled());
    // The cross-reference record of Arp 3 has a zero for IC, so this switch stays off until a
    // later page names an IC number.
    EXPECT_FALSE(page->ShowAsIC->isEnabled());
    EXPECT_TRUE(page->Desc->toPlainText().startsWith("Arp's primary taxonomy: Spiral"));

    // The click needs no number of its own: it shows the 224 that the Arp page stored in
    // CurrentObject.
    page->ShowAsRNGC->click();
    EXPECT_EQ(s->CurrentObject.category, RngcCategory);
    EXPECT_EQ(page->dsNum->text(), "RNGC Catalog Number: 224");
    EXPECT_TRUE(page->ShowAsIC->isEnabled());   // its cross references name IC 1234
    EXPECT_TRUE(page->Desc->toPlainText().startsWith("Dreyer's NGC Catalogue Description\nCode:"));
    // The cursor is back at the start, so a long description is shown from its first line.
    EXPECT_EQ(page->Desc->textCursor().position(), 0);

    EXPECT_EQ(page->dsVMag->text(), "Visual magnitude: 3.4");

    page->ShowAsMes->click();
    EXPECT_EQ(s->CurrentObject.category, MessierCategory);
    EXPECT_EQ(page->dsNum->text(), "Messier Catalog Number: 31");

    // Leads back to the category the page was opened with, although two other catalogues were
    // visited in between. The Arp number 3 is still in CurrentObject.
    page->XCatBtn->click();
    EXPECT_EQ(s->CurrentObject.category, ArpCategory);
    EXPECT_EQ(page->dsNum->text(), "Catalogue Number: Arp 3");
    // None of the switches turns another one off.
    EXPECT_TRUE(page->ShowAsIC->isEnabled() && page->ShowAsRNGC->isEnabled() &&
                page->ShowAsMes->isEnabled() && page->XCatBtn->isEnabled());

    // A number not in its file empties the fields the last object left.
    page->dsRA->setText("Right ascension: 0h 42m");
    s->CurrentObject.numberOf(IcCategory) = 9999;
    // The button has to be enabled by now, because click() does nothing on a disabled button. The
    // IC file ends at 500, so 9999 is not found.
    page->ShowAsIC->click();
    EXPECT_EQ(page->dsNum->text(), "");
    EXPECT_EQ(page->dsRA->text(), "");
    EXPECT_EQ(page->Desc->toPlainText(), "");
}

} // namespace

namespace {

// The real data folder: M31 from its RNGC page to its Messier page and back.
TEST(DeepSkyPagesRealData, AndromedaOnItsRngcAndMessierPages)
{
    // The file name is appended directly, so the folder has to come with its trailing separator.
    // Without the RNGC file the test is skipped, not failed.
    const std::string root = BuildDataRoot();
    if (!FileExists(root + kRngcFullFile))
        GTEST_SKIP() << "no deep-sky files in the data folder";
    auto s = std::make_unique<AppState>();
    s->Settings.ProgPath = root;
    MessageRecorder messages;
    TObjectInfo window(*s);
    TDeepSkyPage* page = window.DeepSky();

    s->CurrentObject.category = RngcCategory;
    s->CurrentObject.numberOf(RngcCategory) = 224;
    // Selects the plain 224 and not a suffixed component, which would be another record.
    s->CurrentObject.extension = 0;
    window.OriginalCategory = RngcCategory;
    window.RefreshObjectPage();
    EXPECT_EQ(page->dsNum->text(), "RNGC Catalog Number: 224");
    EXPECT_EQ(page->dsType->text(), "Object type: Galaxy");
    EXPECT_TRUE(page->dsName->text().contains("Andromeda"));
    const QStringList lines = page->Desc->toPlainText().split('\n');
    // An assertion that ends the test, because the lines are accessed by index right below.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "Dreyer's NGC Catalogue Description");
    ASSERT_TRUE(lines[1].startsWith("Code: "));
    ASSERT_TRUE(lines[2].startsWith("Translation: "));
    // The code's abbreviations come out as words.
    EXPECT_TRUE(lines[1].contains("eL"));
    // Looks for one word instead of the whole sentence, so the test depends only on the
    // abbreviation eL being translated, not on the full wording of the real files.
    EXPECT_TRUE(lines[2].contains("large")) << lines[2].toStdString();
    EXPECT_TRUE(page->ShowAsMes->isEnabled());

    page->ShowAsMes->click();
    EXPECT_EQ(page->dsNum->text(), "Messier Catalog Number: 31");
    EXPECT_EQ(page->dsType->text(), "Object type: Galaxy");
    EXPECT_TRUE(page->ShowAsRNGC->isEnabled());
    // The way back works because the Messier record names its RNGC object and so stores 224 in
    // CurrentObject again.
    page->ShowAsRNGC->click();
    EXPECT_EQ(page->dsNum->text(), "RNGC Catalog Number: 224");
    EXPECT_TRUE(page->Desc->toPlainText().startsWith("Dreyer's NGC Catalogue Description"));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().front();
}

} // namespace
