// Catalogs/SAO: the zone counts, the zone-sorted stars, the full records by SAO number and the
// designations and names.

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>
#include <sstream>
#include <unordered_map>

#include "builders.h"
#include "catalogues/star_file.h"
#include "platform/binary_io.h"

namespace kestrune::mkdata {

namespace {

int SpectralClassOf(const HipStar& s)
{
    int c = StarSpectralClass(s.spectral);
    if (c >= 0 || !s.hasBV) return c < 0 ? 2 : c;
    // No type in the catalogue: its colour index says which class the star looks like.
    const double bv = s.bv;
    if (bv < -0.30) return 0;
    if (bv < -0.02) return 1;
    if (bv < 0.30) return 2;
    if (bv < 0.58) return 3;
    if (bv < 0.81) return 4;
    if (bv < 1.40) return 5;
    return 6;
}

int Hundredths(double mag) { return int(std::lround(mag * 100.0)); }

} // namespace

bool StarPositions::find(int hip, double& ra, double& dec) const
{
    auto it = std::lower_bound(byHip.begin(), byHip.end(), hip,
                               [](const auto& e, int h) { return e.first < h; });
    if (it == byHip.end() || it->first != hip) return false;
    ra = it->second.first;
    dec = it->second.second;
    return true;
}

StarPositions BuildStars(const SourcePaths& src, const std::string& root, Report& report)
{
    std::vector<std::string> diag;
    const std::vector<BrightStar> brightStars = ReadBrightStars(src);
    std::vector<HipStar> hip = ReadHipparcosStars(src, brightStars, diag);
    for (const auto& d : diag) report.add("  " + d);

    // Figures join stars by HIP number: the brightest component stands for its star.
    StarPositions positions;
    for (const auto& s : hip)
        if (positions.byHip.empty() || positions.byHip.back().first != s.hip)
            positions.byHip.push_back({s.hip, {s.ra, s.dec}});

    // One star per SAO number: the brightest of the Hipparcos entries that carry it. Components
    // of one multiple star that share an SAO number are one star to the eye: they shine with
    // their combined light.
    // Filled in the entries' order, then put in SAO order; `slotOfSao` says where each number is.
    std::vector<int> slotOfSao(std::size_t(kSaoNumbers) + 1, -1);
    std::vector<std::pair<int, HipStar>> bySao;
    std::vector<double> flux;
    bySao.reserve(hip.size());
    flux.reserve(hip.size());
    std::size_t combined = 0, combinedHalf = 0;
    for (const auto& s : hip) {
        if (s.sao <= 0 || s.sao > kSaoNumbers) continue;
        int& slot = slotOfSao[std::size_t(s.sao)];
        if (slot < 0) {
            slot = int(bySao.size());
            bySao.emplace_back(s.sao, s);
            flux.push_back(std::pow(10.0, -0.4 * s.mag));
            continue;
        }
        HipStar& star = bySao[std::size_t(slot)].second;
        double& light = flux[std::size_t(slot)];
        if (star.hip == s.hip) {
            if (s.mag < star.mag) star = s;
            light += std::pow(10.0, -0.4 * s.mag);
        } else if (s.mag < star.mag) {
            star = s;
            light = std::pow(10.0, -0.4 * s.mag);
        }
    }
    {
        std::vector<std::pair<int, HipStar>> ordered;
        std::vector<double> orderedFlux;
        ordered.reserve(bySao.size());
        orderedFlux.reserve(bySao.size());
        for (std::size_t n = 1; n < slotOfSao.size(); ++n) {
            int& slot = slotOfSao[n];
            if (slot < 0) continue;
            ordered.push_back(std::move(bySao[std::size_t(slot)]));
            orderedFlux.push_back(flux[std::size_t(slot)]);
            slot = int(ordered.size()) - 1;
        }
        bySao.swap(ordered);
        flux.swap(orderedFlux);
    }
    // Hipparcos measured the V of each entry for all its components together, and the
    // component magnitudes of the zone files do not always add up to it (gamma PsA: 4.46 and
    // 5.00 for a star of 4.46 whose companion is of 8th magnitude; alpha Cen A 0.10 for -0.01).
    // A star that carries every numbered component of its entry shines with the entry's V.
    // One SAO number of an entry, one entry of an SAO number (-1: more than one).
    std::unordered_map<int, int> saoOfHip, hipOfSao;
    saoOfHip.reserve(hip.size());
    hipOfSao.reserve(hip.size());
    std::unordered_set<int> multiple;
    auto one = [](std::unordered_map<int, int>& m, int key, int value) {
        auto [it, fresh] = m.emplace(key, value);
        if (!fresh && it->second != value) it->second = -1;
    };
    for (const auto& s : hip) {
        if (s.component > 0) multiple.insert(s.hip);
        if (s.sao <= 0 || s.sao > kSaoNumbers) continue;
        one(saoOfHip, s.hip, s.sao);
        one(hipOfSao, s.sao, s.hip);
    }
    std::size_t entryLight = 0;
    for (std::size_t k = 0; k < bySao.size(); ++k) {
        const int sao = bySao[k].first;
        HipStar& s = bySao[k].second;
        double m = -2.5 * std::log10(flux[k]);
        if (s.systemMag < 98.0 && multiple.count(s.hip) && hipOfSao[sao] == s.hip && saoOfHip[s.hip] == sao) {
            m = s.systemMag;
            ++entryLight;
        }
        if (Hundredths(m) != Hundredths(s.mag)) ++combined;
        if (s.mag - m > 0.5) ++combinedHalf;
        s.mag = Hundredths(m) / 100.0;   // as the files hold it, so the symbol matches the record
    }
    // The brightest entry of each HIP number carries the star's names.
    std::unordered_map<int, int> leadOfHip;   // HIP -> SAO of its brightest written entry
    leadOfHip.reserve(bySao.size());
    for (const auto& [sao, s] : bySao) {
        auto [it, fresh] = leadOfHip.emplace(s.hip, sao);
        if (!fresh && s.mag < bySao[std::size_t(slotOfSao[std::size_t(it->second)])].second.mag) it->second = sao;
    }

    // Zones, brightest first within each, so every limit step is a prefix of its zone.
    std::vector<std::vector<const HipStar*>> zones(kStarZones);
    for (const auto& [sao, s] : bySao) zones[std::size_t(StarZoneOf(s.ra, s.dec))].push_back(&s);
    StarZoneCounts counts;
    BinaryWriter sorted;
    for (int z = 0; z < kStarZones; ++z) {
        auto& zone = zones[std::size_t(z)];
        std::stable_sort(zone.begin(), zone.end(), [](const HipStar* a, const HipStar* b) {
            return Hundredths(a->mag) < Hundredths(b->mag) || (Hundredths(a->mag) == Hundredths(b->mag) && a->sao < b->sao);
        });
        if (zone.size() > 32767) throw SourceError("zone " + std::to_string(z) + " holds too many stars");
        for (int m = 0; m < kStarMagSteps; ++m) {
            int n = 0;
            // The last step holds every star of the zone, fainter than 11 included.
            for (const HipStar* s : zone)
                if (m == kStarMagSteps - 1 || Hundredths(s->mag) <= StarStepLimit(m)) ++n;
            counts.count[std::size_t(m)][std::size_t(z)] = int16_t(n);
        }
        for (const HipStar* s : zone) {
            SortedStarRecord r;
            r.number = s->sao;
            r.ra = float(s->ra);
            r.dec = float(s->dec);
            r.symbol = int16_t(7 * StarMagnitudeClass(s->mag) + SpectralClassOf(*s));
            WriteSortedStarRecord(sorted, r);
        }
    }
    BinaryWriter countFile;
    WriteZoneCounts(countFile, counts);
    WriteDataFile(root, "Catalogs/SAO/SAO_str.DAT", countFile.str());
    WriteDataFile(root, "Catalogs/SAO/SAO_SORTED.DAT", sorted.str());

    BinaryWriter full;
    full.bytes().reserve(std::size_t(kSaoNumbers) * kFullStarRecordSize);
    for (int n = 1; n <= kSaoNumbers; ++n) {
        FullStarRecord r;
        if (const int slot = slotOfSao[std::size_t(n)]; slot >= 0) {
            const HipStar& s = bySao[std::size_t(slot)].second;
            r.number = n;
            r.ra = float(s.ra);
            r.dec = float(s.dec);
            if (s.hasPM) {
                r.pmRA = float(s.pmRA / 1000.0);
                r.pmDec = float(s.pmDec / 1000.0);
            }
            r.magnitude = Hundredths(s.mag);
            r.spectral = s.spectral.substr(0, 3);
        }
        WriteFullStarRecord(full, r);
    }
    WriteDataFile(root, "Catalogs/SAO/SAO_FULL.DAT", full.str());

    // Names: every star of ours with a proper name, a Bayer letter or a Flamsteed number. The
    // file has room for a fixed number of records; when there are more candidates, named stars
    // come first, then Bayer stars, then Flamsteed stars, each by brightness.
    StarNames names = ReadStarNames(src);
    // The Bright Star Catalogue's designation of each star it holds, by SAO number: the lists of
    // names give some of them other component digits, Greek letters or Flamsteed numbers (zeta
    // CrB, gamma Ari, zeta Aqr, beta Cap, ...) or none (theta-1 Ori C).
    // By the HR number the cross identification gives (the two disagree on some SAO numbers:
    // beta Lyr), else by SAO number.
    std::unordered_map<int, std::string> bscOfHr, bscOfSao;
    for (const BrightStar& b : brightStars)
        if (b.designation.size() == 10 && b.designation.find_first_not_of(' ') != std::string::npos) {
            bscOfHr.emplace(b.hr, b.designation);
            if (b.sao > 0) bscOfSao.emplace(b.sao, b.designation);
        }
    int fromBsc = 0;
    struct Candidate { int rank; double mag; NameRecord rec; };
    std::vector<Candidate> cands;
    for (const auto& [sao, s] : bySao) {
        const bool lead = leadOfHip[s.hip] == sao;
        const char letter = ComponentLetter(s.component);
        auto d = names.designations.find(s.hip);
        auto p = lead ? names.proper.find(s.hip) : names.proper.end();
        const std::string* bsc = nullptr;
        if (auto h = bscOfHr.find(s.hr); s.hr > 0 && h != bscOfHr.end()) bsc = &h->second;
        else if (auto b = bscOfSao.find(sao); s.hr == 0 && b != bscOfSao.end()) bsc = &b->second;
        if (bsc) {
            std::string designation = *bsc;
            if (designation.substr(7) == "Tau") designation.replace(7, 3, "Trs");   // the program's spelling
            Candidate c;
            c.rank = p != names.proper.end() ? 0 : (designation.substr(3, 3) != "   " ? 1 : 2);
            c.mag = s.mag;
            c.rec.number = sao;
            c.rec.designation = designation;
            if (p != names.proper.end()) c.rec.name = p->second;
            cands.push_back(c);
            ++fromBsc;
            continue;
        }
        if (d == names.designations.end() && p == names.proper.end()) continue;
        // A designation that names a component belongs to it, or to the star when the entry has
        // no components ("theta1_Ori_C" is all of HIP 26221); the others to the whole star.
        auto mine = [&](const StarDesignation& x) {
            return x.hipComponent == ' ' || s.component == 0 ? lead : x.hipComponent == letter;
        };
        const StarDesignation* bayer = nullptr;
        const StarDesignation* flam = nullptr;
        if (d != names.designations.end()) {
            for (const auto& x : d->second)
                if (!x.greek.empty() && mine(x)) { bayer = &x; break; }
            // "γ2 Vel" says more than "γ Vel" of the same star.
            for (const auto& x : d->second)
                if (bayer && bayer->component == ' ' && x.greek == bayer->greek && x.component != ' ' && mine(x)) { bayer = &x; break; }
            for (const auto& x : d->second)
                if (x.flamsteed > 0 && mine(x) && (!bayer || x.constellation == bayer->constellation)) { flam = &x; break; }
        }
        if (!bayer && !flam && p == names.proper.end()) continue;
        std::string con = bayer ? bayer->constellation : (flam ? flam->constellation : "");
        if (con == "Tau") con = "Trs";   // the program's constellation table spells Taurus so
        Candidate c;
        c.rank = p != names.proper.end() ? 0 : (bayer ? 1 : 2);
        c.mag = s.mag;
        c.rec.number = sao;
        c.rec.designation = MakeStarDesignation(flam ? flam->flamsteed : 0, bayer ? bayer->greek : "",
                                                bayer ? bayer->component : ' ', con);
        if (p != names.proper.end()) c.rec.name = p->second;
        cands.push_back(c);
    }
    std::size_t candidates = cands.size();
    std::stable_sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) {
        return a.rank < b.rank || (a.rank == b.rank && a.mag < b.mag);
    });
    if (cands.size() > std::size_t(kNameRecords)) cands.resize(kNameRecords);
    std::sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) { return a.rec.number < b.rec.number; });
    BinaryWriter nameFile;
    for (const auto& c : cands) WriteNameRecord(nameFile, c.rec);
    for (std::size_t k = cands.size(); k < std::size_t(kNameRecords); ++k) WriteNameRecord(nameFile, NameRecord{});
    WriteDataFile(root, "Catalogs/SAO/NAME_CROSSREF.DAT", nameFile.str());

    // Stars the eye sees that no catalogue gives an SAO number stay out of the files.
    std::string unnumbered;
    for (const auto& s : hip)
        if (s.sao <= 0 && s.mag < 6.0) unnumbered += " HIP " + std::to_string(s.hip) + std::string(1, ComponentLetter(s.component));
    if (!unnumbered.empty()) report.add("  brighter than 6.0 without an SAO number:" + unnumbered);

    std::ostringstream os;
    os << "Catalogs/SAO: " << hip.size() << " Hipparcos entries read, " << bySao.size()
       << " SAO stars written (" << entryLight << " multiple stars with the V of their Hipparcos entry, " << combined
       << " magnitudes changed from the brightest component's, " << combinedHalf << " of them by more than 0.5); " << candidates << " with a name or designation (" << fromBsc
       << " designated as the Bright Star Catalogue has it), " << cands.size() << " in NAME_CROSSREF.DAT";
    report.add(os.str());
    return positions;
}

} // namespace kestrune::mkdata
