// Images/: stellarium's nebula pictures of objects in our catalogues, as ".bmp" pictures named
// after the object, with the picture list that maps catalogue numbers to them and the credits.

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "deepsky_build.h"
#include "catalogues/deepsky_files.h"
#include "platform/binary_io.h"
#include "platform/png_reader.h"
#include "catalogues/deepsky_records.h"

namespace kestrune::mkdata {

namespace {

// The full-image window shows a picture at its own size and the thumbnail shrinks it to at most
// 140 x 110, so the pictures are kept to a size that fits a window on any screen and keeps the
// data folder small.
constexpr int kPictureSide = 256;

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

unsigned UsableCores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

struct Job {
    std::string source;   // path of the PNG
    std::string target;   // name under Images/
    bool ok = false;
    std::string error;
};

void Convert(Job& job, const std::string& root)
{
    QImage img = ReadPngFile(job.source);
    if (img.isNull()) {
        job.error = "cannot read " + job.source;
        return;
    }
    if (img.width() > kPictureSide || img.height() > kPictureSide)
        img = img.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Grey pictures keep one byte a pixel.
    QImage out;
    if (img.allGray()) {
        QVector<QRgb> grey(256);
        for (int k = 0; k < 256; ++k) grey[k] = qRgb(k, k, k);
        out = img.convertToFormat(QImage::Format_Indexed8, grey, Qt::ThresholdDither);
    } else {
        out = img.convertToFormat(QImage::Format_RGB888);
    }
    // Reserved whole: the encoder writes a row at a time.
    std::string bytes;
    if (!EncodeBmp(out, bytes, std::size_t(img.width()) * std::size_t(img.height()) * 3 + 2048)) {
        job.error = "cannot encode " + job.target;
        return;
    }
    try {
        WriteDataFile(root, "Images/" + job.target, bytes);
        job.ok = true;
    } catch (const std::exception& e) {
        job.error = e.what();
    }
}

} // namespace

struct DeepSkyPictures::Picture {
    const StelDso* dso = nullptr;
    int messier = 0;            // from the file name, for Messier objects stellarium lacks
    std::string credit;
    Job job;
};

DeepSkyPictures::DeepSkyPictures(const SourcePaths& src, const std::string& root, const DeepSkyBuild& built,
                                 const DsoLookup& lookup, const std::map<std::string, std::vector<std::string>>& names)
    : root_(root), built_(built)
{
    const std::string folder = src.stellarium + "/nebulae/default/";
    const std::vector<NebulaPicture> pictures = ReadNebulaPictures(src);

    // Common names to catalogue ids, for pictures named after the object ("pleiades").
    std::map<std::string, std::string> byName;
    for (const auto& [id, list] : names)
        for (const auto& n : list) byName.emplace(Lower(n), id);

    static const QRegularExpression numbered(QStringLiteral("^(m|n|ic|barnard|ldn|u|p)(\\d+)"));
    std::set<const StelDso*> seen;
    std::set<int> seenMessier;
    for (const auto& p : pictures) {
        std::string base = p.file.substr(0, p.file.rfind('.'));
        std::string cat;
        int number = 0;
        auto m = numbered.match(QString::fromStdString(Lower(base)));
        if (m.hasMatch()) {
            static const std::map<QString, std::string> cats = {{"m", "M"}, {"n", "NGC"}, {"ic", "IC"},
                {"barnard", "B"}, {"ldn", "LDN"}, {"u", "UGC"}, {"p", "PGC"}};
            cat = cats.at(m.captured(1));
            number = m.captured(2).toInt();
        } else {
            std::string spaced = Lower(base);
            std::replace(spaced.begin(), spaced.end(), '_', ' ');
            auto it = byName.find(spaced);
            if (it != byName.end()) {
                cat = it->second.substr(0, it->second.find(' '));
                number = std::atoi(it->second.c_str() + it->second.find(' ') + 1);
            }
        }
        const StelDso* d = number > 0 ? lookup(cat, number) : nullptr;
        Picture pic;
        pic.dso = d;
        pic.messier = cat == "M" ? number : (d ? d->m : 0);
        pic.credit = p.credit;
        const bool inOurs = d && (d->ngc || d->ic || d->m || d->b || d->ldn || d->arp || built.rc3OfPgc.count(d->pgc));
        if ((!d && pic.messier == 0) || (d && !inOurs) || (d && !seen.insert(d).second) ||
            (pic.messier && !seenMessier.insert(pic.messier).second)) {
            ++unmatched_;
            continue;
        }
        // Named after the object's first designation of ours.
        std::string name;
        if (pic.messier) name = "M" + std::to_string(pic.messier);
        else if (d->ngc) name = "NGC" + std::to_string(d->ngc);
        else if (d->ic) name = "IC" + std::to_string(d->ic);
        else if (d->b) name = "Barnard" + std::to_string(d->b);
        else if (d->ldn) name = "Lynd" + std::to_string(d->ldn);
        else if (d->arp) name = "Arp" + std::to_string(d->arp);
        else name = "RC3-" + std::to_string(built.rc3OfPgc.at(d->pgc));
        pic.job.source = folder + p.file;
        pic.job.target = name + ".bmp";
        chosen_.push_back(std::move(pic));
    }

    // Decoding the PNGs is most of the work: spread it over a few threads, no more than the
    // cores the builder may run on. Each thread holds a picture's file, its inflated rows and its
    // image at once: four keep the peak memory well under 200 MiB (six came to 195).
    QDir().mkpath(QString::fromStdString(root + "Images"));
    const unsigned threads = std::min(4u, UsableCores());
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    for (unsigned t = 0; t < threads; ++t)
        pool_.emplace_back([this, next] {
            for (std::size_t k; (k = (*next)++) < chosen_.size();) Convert(chosen_[k].job, root_);
        });
}

DeepSkyPictures::~DeepSkyPictures() { Join(); }

void DeepSkyPictures::Join()
{
    for (auto& t : pool_)
        if (t.joinable()) t.join();
    pool_.clear();
}

void DeepSkyPictures::Finish(Report& report)
{
    Join();
    std::vector<ImageRecord> list;
    std::ostringstream credits;
    credits << "Pictures of deep-sky objects from stellarium-data (nebulae/default), reduced to at most "
            << kPictureSide << " pixels a side. Credits:\n";
    int messier = 0, ngc = 0, ic = 0, barnard = 0, lynd = 0, arp = 0, rc3 = 0;
    for (const Picture& p : chosen_) {
        if (!p.job.ok) throw SourceError(p.job.error);
        const StelDso* d = p.dso;
        ImageRecord first;
        first.rngc = int16_t(d ? d->ngc : 0);
        first.ic = int16_t(d && !built_.doubtfulIc.count({d->ngc, d->ic}) ? d->ic : 0);
        first.messier = int16_t(p.messier);
        // A Messier object's picture names its NGC or IC object as Messier.DAT does: stellarium's
        // record of M8 carries no NGC number, yet the page of NGC 6523 looks for the picture.
        if (auto m = built_.messierOf.find(p.messier); p.messier && m != built_.messierOf.end()) {
            if (m->second.first) {
                if (!first.ic) first.ic = int16_t(m->second.second);
            } else if (!first.rngc) {
                first.rngc = int16_t(m->second.second);
            }
        }
        first.file = p.job.target;
        messier += first.messier != 0;
        ngc += first.rngc != 0;
        ic += first.ic != 0;
        // The other catalogues that hold the object, one record each (a record names one).
        std::vector<std::pair<int, int>> others;
        if (d && d->arp) { others.push_back({ArpCat, d->arp}); ++arp; }
        if (d && d->b) { others.push_back({BarnardCat, d->b}); ++barnard; }
        if (d && d->ldn) { others.push_back({LyndCat, d->ldn}); ++lynd; }
        if (d && built_.rc3OfPgc.count(d->pgc)) { others.push_back({Rc3Cat, built_.rc3OfPgc.at(d->pgc)}); ++rc3; }
        for (std::size_t k = 0; k < std::max<std::size_t>(1, others.size()); ++k) {
            ImageRecord r = k == 0 ? first : ImageRecord{};
            r.file = p.job.target;
            if (k < others.size()) {
                r.otherCategory = int16_t(others[k].first);
                r.otherNumber = int16_t(others[k].second);
            }
            list.push_back(r);
        }
        credits << p.job.target << ": " << (p.credit.empty() ? "stellarium" : p.credit) << "\n";
    }
    BinaryWriter w;
    WriteImageList(w, list);
    WriteDataFile(root_, kImageListFile, w.str());
    WriteDataFile(root_, "Images/Credits.txt", credits.str());
    std::ostringstream os;
    os << "Images: " << chosen_.size() << " pictures (" << messier << " Messier, " << ngc << " NGC, " << ic << " IC, "
       << barnard << " Barnard, " << lynd << " Lynds, " << arp << " Arp, " << rc3 << " RC3), " << list.size()
       << " records in ImageFiles.dat; " << unmatched_ << " of stellarium's pictures show no object of ours or repeat one";
    report.add(os.str());
}

} // namespace kestrune::mkdata
