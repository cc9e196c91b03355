// The deep-sky catalogues: RNGC, IC, Messier, Lynd, Barnard, Arp and the RC3 stand-in, their full
// records, the names and cross-reference files, the description dictionaries and the pictures.
//
// Sources: NGC 2000.0 (types, Dreyer's descriptions, common names), OpenNGC of kstars (positions
// and magnitudes of NGC and IC objects and their lettered components), stellarium's deep-sky
// catalogue (magnitudes, identities across catalogues, Lynds and Arp objects, galaxies with PGC
// numbers, morphological types) and names, and Barnard's catalogue.

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "builders.h"
#include "deepsky_build.h"
#include "astro/frames.h"
#include "catalogues/deepsky_files.h"
#include "catalogues/star_file.h"
#include "platform/binary_io.h"
#include "catalogues/deepsky_records.h"

namespace kestrune::mkdata {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Greek letters have no place in the files' code page: names spell them out ("theta Car").
std::string SpellGreek(const std::string& text)
{
    static const char* const letters[25] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta",
        "theta", "iota", "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "sigma",
        "tau", "upsilon", "phi", "chi", "psi", "omega"};
    const QString in = QString::fromStdString(text);
    QString out;
    for (QChar c : in) {
        const char16_t u = c.unicode();
        if (u >= 0x03B1 && u <= 0x03C9) out += QLatin1String(letters[u - 0x03B1]);
        else if (u >= 0x0391 && u <= 0x03A9 && u != 0x03A2) out += QLatin1String(letters[u - 0x0391]);
        else out += c;
    }
    return out.toStdString();
}

// Joins texts with ", " as long as they fit in `width` characters; repeated ones once.
std::string JoinFitting(const std::vector<std::string>& raw, std::size_t width)
{
    std::string out;
    std::set<std::string> seen;
    std::vector<std::string> parts;
    for (const auto& r : raw) parts.push_back(SpellGreek(r));
    for (const auto& p : parts) {
        if (p.empty() || !seen.insert(Lower(p)).second) continue;
        std::string next = out.empty() ? p : out + ", " + p;
        if (next.size() <= width) out = next;
        else if (out.empty()) out = p.substr(0, width);
    }
    return out;
}

// Object classes of NGC 2000.0 and what they become: the main digit of the RNGC type code (its
// type list: 0 unverified, 1 open cluster, 2 globular, 3 diffuse nebula, 4 planetary, 5 galaxy,
// 6 cluster with nebulosity, 7 non existent) and the object type 0..21 of the sky view.
struct TypeOf {
    int rngcCode;      // one or two digits
    int objectType;    // 0..21; also the IC type list's index for 0..16
};

TypeOf ClassifyNgc2000(const std::string& t)
{
    if (t == "Gx") return {5, 5};
    if (t == "OC") return {1, 1};
    if (t == "Gb") return {2, 2};
    if (t == "Nb") return {3, 3};
    if (t == "Kt") return {3, 3};        // a nebulous knot in another galaxy
    if (t == "Pl") return {4, 4};
    if (t == "C+N") return {13, 6};      // open cluster with its nebula
    if (t == "Ast") return {7, 15};      // the RNGC calls stars and asterisms non existent
    if (t == "***") return {7, 14};
    if (t == "D*") return {7, 11};
    if (t == "*") return {7, 13};
    if (t == "PD") return {7, 16};
    if (t == "-") return {7, 7};
    if (t.find('?') != std::string::npos) return {0, 12};
    return {0, 10};                       // blank: unidentified or type unknown
}

// kstars's type codes for OpenNGC rows that NGC 2000.0 does not list (lettered components).
TypeOf ClassifyOpenNgc(int type)
{
    switch (type) {
    case 8: return {5, 5};
    case 3: return {1, 1};
    case 4: return {2, 2};
    case 5: return {3, 3};
    case 6: return {4, 4};
    case 7: return {3, 17};
    case 13: return {7, 15};
    case 14: return {5, 20};
    case 0: return {7, 13};
    case 17: return {7, 11};
    default: return {0, 10};
    }
}

// NGC 2000.0's type; where it gives none (type unknown), OpenNGC's modern type when it has one.
TypeOf Classify(const Ngc2000Entry* e, const OpenNgcRow* o)
{
    if (e && !e->type.empty()) return ClassifyNgc2000(e->type);
    if (o && o->type != 255) return ClassifyOpenNgc(o->type);
    return e ? ClassifyNgc2000(e->type) : TypeOf{0, 10};
}

// Clusters and nebulae inside the Magellanic Clouds get the Clouds' own type (8, 9) and their
// association as the second digit of the RNGC code; galaxies behind them do not, and a cluster
// with nebulosity keeps its two digits.
void MarkMagellanic(TypeOf& t, double ra, double dec)
{
    if (t.rngcCode >= 10 || t.objectType < 1 || t.objectType > 4) return;
    const int main = t.rngcCode;
    if (AngularSeparation(ra, dec, 80.894 * kDeg, -69.756 * kDeg) < 5.5 * kDeg) {
        t = {main * 10 + 8, 8};
    } else if (AngularSeparation(ra, dec, 13.187 * kDeg, -72.829 * kDeg) < 2.5 * kDeg) {
        t = {main * 10 + 9, 9};
    }
}

// The catalogue's own visual magnitude first, then stellarium's V, then a blue one. stellarium
// carries for some galaxies a V of a different measure, up to 11 magnitudes fainter than its
// own B (NGC 776 at 24.9): a V fainter than the B by more than a colour index can be is not
// taken.
double BestMagnitude(const StelDso* s, const Ngc2000Entry* e, const OpenNgcRow* o)
{
    constexpr double kWidestColour = 1.5;
    if (e && e->magnitude < 98.0 && !e->photographic) return e->magnitude;
    if (s && s->hasV() && (!s->hasB() || s->vMag <= s->bMag + kWidestColour)) return s->vMag;
    if (s && s->hasB()) return s->bMag;
    if (e && e->magnitude < 98.0) return e->magnitude;
    if (o && o->magnitude < 98.0) return o->magnitude;
    return kMagnitudeNotAvailable;
}

// What one NGC or IC number stands for. NGC 2000.0 and OpenNGC now and then give one number to
// two objects apart (OpenNGC follows later re-identifications: NGC 2029 stands 1.5 degrees from
// NGC 2000.0's place), and OpenNGC holds a few numbers without a place (0, 0). A record takes
// place, type and magnitude from the one identity it shows; Dreyer's description is of the
// number and goes with either.
struct Identity {
    enum Choice { Agreed, OpenNgcOnly, Ngc2000Only, Unplaced };
    // The sources that describe the object placed; the others are left out.
    const Ngc2000Entry* e = nullptr;
    const OpenNgcRow* o = nullptr;
    const StelDso* s = nullptr;
    double ra = 0.0, dec = 0.0, radius = 0.0;
    TypeOf type{0, 10};
    double magnitude = kMagnitudeNotAvailable;
    Choice choice = Agreed;
    bool typeChanged = false;   // OpenNGC's type where NGC 2000.0's would have named another class
    bool found = false;
};

// Farther apart than this (or than half the object's size) two places name two objects:
// NGC 2000.0's places are to a minute or so, and it and OpenNGC agree to 3' for most objects.
constexpr double kApart = 10.0 * kDeg / 60.0;

Identity Resolve(const Ngc2000Entry* e, const OpenNgcRow* o, const StelDso* s)
{
    Identity id;
    if (o && o->ra == 0.0 && o->dec == 0.0) {
        o = nullptr;
        id.choice = Identity::Unplaced;
    }
    auto half = [](double arcmin) { return arcmin / 2.0 * kDeg / 60.0; };
    if (o && e && AngularSeparation(o->ra, o->dec, e->ra, e->dec) > std::max(kApart, half(std::max(o->major, e->size)))) {
        // A type NGC 2000.0 is sure of: not blank (unidentified), "?" or "-" (non-existent).
        const int claimed = ClassifyNgc2000(e->type).objectType;
        const bool sure = claimed != 10 && claimed != 12 && claimed != 7;
        if (o->type != 255) {
            // OpenNGC knows what stands at its place.
            id.typeChanged = !e->type.empty() && claimed != ClassifyOpenNgc(o->type).objectType;
            e = nullptr;
            id.choice = Identity::OpenNgcOnly;
        } else if (sure && !(s && AngularSeparation(s->ra, s->dec, o->ra, o->dec) < kApart)) {
            // OpenNGC finds nothing there, NGC 2000.0 an object: NGC 2000.0's.
            o = nullptr;
            id.choice = Identity::Ngc2000Only;
        }
        // Neither knows an object, or stellarium stands with OpenNGC: OpenNGC's place stays (for
        // a duplicate such as IC 1837, which is NGC 1072, the place of the object itself; IC
        // 4274, NGC 5189, has a slip of 40 degrees in NGC 2000.0's declination).
    }
    if (o) { id.ra = o->ra; id.dec = o->dec; }
    else if (e) { id.ra = e->ra; id.dec = e->dec; }
    else if (s) { id.ra = s->ra; id.dec = s->dec; }
    else return id;
    id.found = true;
    const double size = o && o->major > 0 ? o->major : (e ? e->size : 0.0);
    if (s && (o || e) && AngularSeparation(s->ra, s->dec, id.ra, id.dec) > std::max(kApart, half(size))) s = nullptr;
    id.radius = half(o && o->major > 0 ? o->major : (s && s->major > 0 ? s->major * 60.0 : (e ? e->size : 0.0)));
    id.e = e;
    id.o = o;
    id.s = s;
    id.type = Classify(e, o);
    if (o && o->type == 7 && id.type.objectType == 3) id.type.objectType = 17;   // supernova remnants
    if (o && o->type == 14 && id.type.objectType == 5) id.type.objectType = 20;  // galaxy clusters
    MarkMagellanic(id.type, id.ra, id.dec);
    id.magnitude = BestMagnitude(s, e, o);
    return id;
}

// Dreyer's descriptions in NGC 2000.0 separate their parts with commas; the program's code field
// separates them with ":", and cuts at a separator to fit the field.
std::string DreyerCode(const std::string& desc)
{
    std::string out;
    for (std::size_t k = 0; k < desc.size(); ++k) {
        if (desc[k] == ',') {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out += ':';
            while (k + 1 < desc.size() && desc[k + 1] == ' ') ++k;
        } else {
            out += desc[k];
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
    if (out.size() > std::size_t(kDreyerCodeSize)) {
        std::size_t cut = out.find_last_of(": ", kDreyerCodeSize);
        out = out.substr(0, cut == std::string::npos || cut == 0 ? std::size_t(kDreyerCodeSize) : cut);
        while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
    }
    return out;
}

// The tokens the translation looks up, as it cuts them out of a code.
std::vector<std::string> DreyerTokens(const std::string& code)
{
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        std::string t = cur;
        cur.clear();
        for (int k = 0; k < 3 && !t.empty() && (t.back() == ';' || t.back() == '?' || t.back() == ')'); ++k) t.pop_back();
        for (int k = 0; k < 3 && !t.empty() && (t[0] == ';' || t[0] == '?' || t[0] == '('); ++k) t.erase(0, 1);
        if (t.size() > 2 && t.compare(t.size() - 3, 3, "deg") == 0) return;
        if (!t.empty()) out.push_back(t);
    };
    for (char c : code) {
        if (c == ':' || c == ' ') flush();
        else cur += c;
    }
    flush();
    return out;
}

std::string Ordinal(int n)
{
    const int t = n % 100;
    const char* s = (t >= 11 && t <= 13) ? "th" : (n % 10 == 1 ? "st" : (n % 10 == 2 ? "nd" : (n % 10 == 3 ? "rd" : "th")));
    return std::to_string(n) + s;
}

bool AllDigits(const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); }

// A number with an optional decimal part: "9", "9.5".
bool IsMagnitude(const std::string& s)
{
    const std::size_t dot = s.find('.');
    if (dot == std::string::npos) return AllDigits(s);
    return AllDigits(s.substr(0, dot)) && AllDigits(s.substr(dot + 1));
}

// "9" as "9th", "9.5" as it stands: the key's "of 10th magnitude" and "of mag. 9.5".
std::string MagnitudeWords(const std::string& m)
{
    return m.find('.') == std::string::npos ? "of " + Ordinal(std::stoi(m)) + " magnitude" : "of mag. " + m;
}

// The readings of Dreyer's abbreviations, each as one word or phrase that reads in a sentence.
// Exact readings come from the key of NGC 2000.0, cut to their first sense ("stars (pl.)" is
// "stars", "much, or magnitude" is "much"); a few forms the descriptions use that the key
// names in other words ("cl." for Cl, "neb*" a nebulous star); star magnitudes in the key's forms
// ("*10", "*9.5", "9...", "9..13", "12-15m"); compounds read part by part ("vF", "slbM",
// "vsvmbM") and compass points ("npsf", "nnp"); other tokens (plain words, numbers) read as they
// stand. The dictionary holds the tokens of most uses, as many as the file has records for,
// and before them every token it reads of the descriptions in `first` (the Messier objects').
struct DreyerDictionaryStats {
    int compounds = 0;                 // entries spelled out from parts of the key
    long uses = 0, found = 0;          // token uses in the descriptions, and those with an entry
    std::vector<std::pair<std::string, int>> missing;   // tokens without an entry, most used first
};

std::vector<DictionaryEntry> BuildDreyerDictionary(const std::vector<std::pair<std::string, std::string>>& key,
                                                   const std::map<std::string, int>& tokenCounts,
                                                   const std::set<std::string>& first, DreyerDictionaryStats& stats)
{
    std::map<std::string, std::string> exact;
    for (const auto& [code, meaning] : key) {
        if (exact.count(code)) continue;   // a second sense ("m = magnitude") is read from the context
        std::string m = meaning;
        const std::size_t cut = m.find_first_of(",;(");
        if (cut != std::string::npos && cut > 0) m = m.substr(0, cut);
        while (!m.empty() && m.back() == ' ') m.pop_back();
        exact[code] = m;
    }
    // Where the first sense is not the one the descriptions mean when the code stands alone.
    static const std::map<std::string, std::string> standalone = {
        {"vv", "very very"}, {"s", "south"}, {"M", "in the middle"}, {"annul", "annular"},
        {"triangle", "triangle"}, {"*", "a star"}, {"bn", "brightest to the north side"},
        {"bs", "brightest to the south side"}, {"bp", "brightest to the preceding side"},
        {"bf", "brightest to the following side"}, {"!!", "very remarkable"}, {"S*", "small star"},
        {"P", "poor in stars"},
    };
    for (const auto& [code, text] : standalone) exact[code] = text;
    static const std::map<std::string, std::string> extra = {
        {"cl.", "cluster"}, {"Dneb", "double nebula"}, {"neb*", "nebulous star"}, {"mag", "magnitude"},
        {"+/-", "about"}, {"spir", "spiral"}, {"irr", "irregular"}, {"descr", "description"},
        {"descrip", "description"}, {"pos", "position"}, {"Nucl", "nucleus"}, {"diam", "diameter"},
        {"decl", "declination"}, {"excent", "excentric"}, {"trapez", "trapezium"}, {"incl", "including"},
        {"par", "parallel"}, {"RA", "right ascension"}, {"2-br", "two-branched"}, {"B**", "bright double star"},
        {"B***", "bright triple star"}, {"Birr", "Birr Castle"},
    };
    // One word for a part of a compound.
    auto part = [&](const std::string& code, const std::string& next) -> std::string {
        // "p" is "pretty" before an adjective ("pB"), "s" is "suddenly" except in a compass
        // point ("slbM" suddenly little brighter in the middle, "sp" south preceding).
        if (code == "p") return !next.empty() && std::isupper(static_cast<unsigned char>(next[0])) ? "pretty" : "preceding";
        if (code == "s") return next.empty() || next[0] == 'p' || next[0] == 'f' ? "south" : "suddenly";
        if (code == "m") return "much";
        if (code == "M") return "in the middle";
        if (code == "S") return "small";
        if (code == "vv") return "very very";
        return exact.at(code);
    };
    std::vector<std::string> letterCodes;
    for (const auto& [code, text] : exact)
        if (std::all_of(code.begin(), code.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            letterCodes.push_back(code);
    std::stable_sort(letterCodes.begin(), letterCodes.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });

    // A compound is read as the key's codes one after the other, longest first. It ends in an
    // adjective (a capital: "vF", "gbM"), or in "*" after one ("F*", "vS*": a faint, a very small
    // star); or it is modifiers before one code ("vnr": very near, "vg": very gradually). Other
    // words ("ring", "close") are left as they stand.
    static const std::set<std::string> modifiers = {"v", "vv", "e", "ee", "c", "p", "l", "m", "pm", "ps", "pg"};
    auto compound = [&](const std::string& t) -> std::string {
        if (t.size() > 8) return "";
        std::string body = t;
        const bool star = body.size() > 1 && body.back() == '*';
        if (star) body.pop_back();
        std::vector<std::string> parts;
        std::size_t pos = 0;
        while (pos < body.size()) {
            std::string hit;
            for (const auto& c : letterCodes)
                if (body.compare(pos, c.size(), c) == 0) { hit = c; break; }
            if (hit.empty()) return "";
            parts.push_back(hit);
            pos += hit.size();
        }
        if (parts.empty()) return "";
        const bool adjective = std::isupper(static_cast<unsigned char>(parts.back()[0]));
        const bool modified = std::all_of(parts.begin(), parts.end() - 1, [](const std::string& x) { return modifiers.count(x) > 0; });
        if (star) {
            if (!adjective) return "";
        } else if (parts.size() < 2) {
            return "";
        } else if (!adjective && !(modified && (parts.back().size() >= 2 || parts.back() == "g"))) {
            return "";
        }
        // What follows the middle is what it holds ("bMN": brighter in the middle with a
        // nucleus); "gs" is gradually, then suddenly.
        std::string out;
        bool held = false;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (k && parts[k - 1] == "M" && !held) {
                out += " with a";
                held = true;
            }
            if (k && parts[k] == "s" && parts[k - 1] == "g") out += ", then";
            out += (k ? " " : "") + part(parts[k], k + 1 < parts.size() ? parts[k + 1] : "");
        }
        if (star) out += held ? " star" : (parts.back() == "M" ? " with a star" : " star");
        return out;
    };
    // Compass points of Dreyer's: "npsf" from north preceding to south following, "nnp".
    auto compass = [](const std::string& t) -> std::string {
        if (t.size() < 3 || t.size() > 4 || t.find_first_not_of("nspf") != std::string::npos) return "";
        static const std::map<char, const char*> word = {{'n', "north"}, {'s', "south"}, {'p', "preceding"}, {'f', "following"}};
        auto pair = [](const std::string& x) { return (x[0] == 'n' || x[0] == 's') && (x[1] == 'p' || x[1] == 'f'); };
        if (t.size() == 4) {
            if (!pair(t.substr(0, 2)) || !pair(t.substr(2))) return "";
            return std::string(word.at(t[0])) + " " + word.at(t[1]) + " to " + word.at(t[2]) + " " + word.at(t[3]);
        }
        std::string out;
        for (char c : t) out += (out.empty() ? "" : " ") + std::string(word.at(c));
        return out;
    };
    // Magnitudes in the forms the key shows: *10, *9.5, *7-8, 9..., 9..13, 9...13, 9-10, 12-15m.
    auto numbers = [&](const std::string& t) -> std::string {
        if (t.size() > 1 && t[0] == '*') {
            const std::string m = t.substr(1);
            if (IsMagnitude(m)) return "a star " + MagnitudeWords(m);
            const std::size_t dash = m.find('-');
            if (dash != std::string::npos && IsMagnitude(m.substr(0, dash)) && IsMagnitude(m.substr(dash + 1)))
                return "a star of mag. " + m.substr(0, dash) + " or " + m.substr(dash + 1);
            return "";
        }
        if (t.size() > 3 && t.compare(t.size() - 3, 3, "...") == 0 && AllDigits(t.substr(0, t.size() - 3)))
            return MagnitudeWords(t.substr(0, t.size() - 3)) + " and fainter";
        std::string n = t;
        if (n.size() > 1 && n.back() == 'm') n.pop_back();
        for (const char* sep : {"...", "..", "-"}) {
            const std::size_t at = n.find(sep);
            if (at == std::string::npos || at == 0) continue;
            const std::string a = n.substr(0, at), b = n.substr(at + std::strlen(sep));
            if (IsMagnitude(a) && IsMagnitude(b)) return "of mag. " + a + " to " + b;
            return "";
        }
        if (n.size() < t.size() && IsMagnitude(n)) return MagnitudeWords(n);
        return "";
    };

    struct Cand { std::string code, text; int count; bool read; bool spelled; };
    std::vector<Cand> cands;
    for (const auto& [t, n] : tokenCounts) {
        if (t.size() > std::size_t(kDreyerCodeSize) || t.size() > 10) continue;
        Cand c{t, "", n, true, false};
        if (auto e = exact.find(t); e != exact.end()) c.text = e->second;
        else if (auto x = extra.find(t); x != extra.end()) c.text = x->second;
        else if (!(c.text = numbers(t)).empty()) {}
        else if (!(c.text = compound(t)).empty()) c.spelled = true;
        else if (!(c.text = compass(t)).empty()) c.spelled = true;
        else { c.text = t; c.read = false; }   // a plain word or number reads as it stands
        if (c.text.size() > 80) continue;
        cands.push_back(c);
    }
    // Most used first; a token the dictionary reads counts one use more than one that would
    // read as it stands anyway ("eeB" of M31 before a number), and goes first at equal weight.
    std::sort(cands.begin(), cands.end(), [&](const Cand& a, const Cand& b) {
        const bool fa = a.read && first.count(a.code), fb = b.read && first.count(b.code);
        if (fa != fb) return fa;
        const int wa = a.count + (a.read ? 1 : 0), wb = b.count + (b.read ? 1 : 0);
        if (wa != wb) return wa > wb;
        if (a.read != b.read) return a.read;
        return a.code < b.code;
    });
    // "=" in the descriptions names the same object; the translation shows the next token as
    // "same object as ..." when the dictionary gives this marker for it.
    std::vector<DictionaryEntry> out{{"=", "same as (similar to)"}};
    std::set<std::string> held{"="};
    for (const auto& c : cands) {
        if (held.count(c.code)) continue;
        if (out.size() < std::size_t(kDreyerEntries)) {
            out.push_back({c.code, c.text});
            held.insert(c.code);
            stats.compounds += c.spelled;
        }
    }
    stats = {stats.compounds, 0, 0, {}};
    for (const auto& [t, n] : tokenCounts) {
        stats.uses += n;
        if (held.count(t)) stats.found += n;
        else stats.missing.push_back({t, n});
    }
    std::stable_sort(stats.missing.begin(), stats.missing.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

std::string Fmt1(double v)
{
    std::ostringstream os;
    os.setf(std::ios::fixed);
    os.precision(v < 10.0 ? 1 : 0);
    os << v;
    return os.str();
}

// Point in a constellation outline given as right ascension and declination vertices.
bool Inside(const std::vector<std::pair<double, double>>& poly, double ra, double dec)
{
    for (double shift : {0.0, 2 * kPi, -2 * kPi}) {
        bool in = false;
        const double x = ra + shift;
        for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const auto& a = poly[i];
            const auto& b = poly[j];
            if ((a.second > dec) != (b.second > dec) &&
                x < (b.first - a.first) * (dec - a.second) / (b.second - a.second) + a.first)
                in = !in;
        }
        if (in) return true;
    }
    return false;
}

} // namespace

DeepSkyBuild BuildDeepSky(const SourcePaths& src, const std::vector<Outline>& outlines, const std::string& root,
                          Report& report)
{
    const std::vector<StelDso> stel = ReadStellariumDso(src);
    std::map<std::string, std::vector<int>> stelCitations;
    const auto stelNames = ReadStellariumDsoNames(src, &stelCitations);
    const std::vector<OpenNgcRow> openNgc = ReadOpenNgc(src);
    const std::vector<Ngc2000Entry> ngc2000 = ReadNgc2000(src);
    const std::vector<Ngc2000Name> ngcNames = ReadNgc2000Names(src);
    const auto key = ReadDreyerKey(src);
    const std::vector<BarnardEntry> barnard = ReadBarnard(src);

    // Indexes: the first stellarium record that carries each number.
    std::unordered_map<int, const StelDso*> byNgc, byIc, byM, byB, byLdn, byUgc, byPgc;
    std::map<int, std::vector<const StelDso*>> byArp, ldnRecords;
    for (const StelDso& d : stel) {
        if (d.ngc) byNgc.emplace(d.ngc, &d);
        if (d.ic) byIc.emplace(d.ic, &d);
        if (d.m) byM.emplace(d.m, &d);
        if (d.b) byB.emplace(d.b, &d);
        if (d.ldn) ldnRecords[d.ldn].push_back(&d);
        if (d.ugc) byUgc.emplace(d.ugc, &d);
        if (d.pgc) byPgc.emplace(d.pgc, &d);
        if (d.arp) byArp[d.arp].push_back(&d);
    }
    // A Lynds cloud is placed by its own record, not by one of a Barnard object that names it.
    for (const auto& [n, list] : ldnRecords) {
        const StelDso* pick = list[0];
        for (const StelDso* d : list)
            if (!d->b) { pick = d; break; }
        byLdn.emplace(n, pick);
    }
    auto find = [](const std::unordered_map<int, const StelDso*>& m, int n) -> const StelDso* {
        auto it = m.find(n);
        return it == m.end() ? nullptr : it->second;
    };
    std::map<int, const Ngc2000Entry*> ngcEntry, icEntry;
    for (const auto& e : ngc2000) (e.ic ? icEntry : ngcEntry).emplace(e.number, &e);
    std::map<std::pair<int, int>, const OpenNgcRow*> ngcRow, icRow;   // (number, suffix)
    std::map<int, const OpenNgcRow*> messierRow;   // Messier objects without NGC or IC number
    for (const auto& r : openNgc) {
        if (r.messier) messierRow.emplace(r.messier, &r);
        else (r.ic ? icRow : ngcRow).emplace(std::make_pair(r.number, r.suffix), &r);
    }
    auto row = [](const std::map<std::pair<int, int>, const OpenNgcRow*>& m, int n, int s) -> const OpenNgcRow* {
        auto it = m.find({n, s});
        return it == m.end() ? nullptr : it->second;
    };
    // Messier numbers of NGC and IC objects, from NGC 2000.0's index, then stellarium's identities.
    std::map<int, std::pair<bool, int>> messierOf;   // M -> (is IC, number)
    for (const auto& n : ngcNames)
        if (n.object.rfind("M ", 0) == 0 && n.number > 0) messierOf.emplace(std::atoi(n.object.c_str() + 2), std::make_pair(n.ic, n.number));
    for (const auto& [m, d] : byM)
        if (!messierOf.count(m) && (d->ngc || d->ic)) messierOf.emplace(m, std::make_pair(d->ngc == 0, d->ngc ? d->ngc : d->ic));
    std::map<int, int> messierOfNgc, messierOfIc;
    for (const auto& [m, id] : messierOf) (id.first ? messierOfIc : messierOfNgc).emplace(id.second, m);

    DeepSkyBuild out;
    out.messierOf = messierOf;

    // The RC3 stand-in, numbered in order of right ascension as RC3 is. Chosen first: the
    // pictures name galaxies by these numbers. RC3 is a catalogue of galaxies with measured
    // diameters, and stellarium's axes are its D25 (M31 189' x 62', M81 26.9' x 14.1'); most of
    // stellarium's fainter galaxies come without axes. So the stand-in is the brightest galaxies
    // with axes: stellarium's, else OpenNGC's where it holds the galaxy (by its NGC or IC
    // number when the two stand together, or by the PGC number it names); the brightest without
    // axes only fill the numbers left.
    struct Rc3Galaxy {
        const StelDso* d;
        double major, minor, posAngle;   // degrees
    };
    std::unordered_map<int, const OpenNgcRow*> openNgcOfPgc;
    for (const auto& r : openNgc) {
        if (r.major <= 0) continue;
        for (std::size_t at = r.longName.find("PGC "); at != std::string::npos; at = r.longName.find("PGC ", at + 4)) {
            const int pgc = std::atoi(r.longName.c_str() + at + 4);
            if (pgc > 0) openNgcOfPgc.emplace(pgc, &r);
        }
    }
    auto openNgcAxes = [&](const StelDso& d) -> const OpenNgcRow* {
        for (const auto& [isIc, n] : {std::make_pair(false, d.ngc), std::make_pair(true, d.ic)}) {
            const OpenNgcRow* r = n ? row(isIc ? icRow : ngcRow, n, 0) : nullptr;
            if (r && r->major > 0 && AngularSeparation(r->ra, r->dec, d.ra, d.dec) < kApart) return r;
        }
        auto it = openNgcOfPgc.find(d.pgc);
        return it != openNgcOfPgc.end() && AngularSeparation(it->second->ra, it->second->dec, d.ra, d.dec) < kApart ? it->second : nullptr;
    };
    auto mag = [](const StelDso* d) { return d->hasB() ? d->bMag : d->vMag; };
    std::vector<Rc3Galaxy> rc3Galaxies;
    int rc3FromOpenNgc = 0;
    for (const StelDso& d : stel) {
        if (!d.pgc || !d.isGalaxy() || !(d.hasB() || d.hasV())) continue;
        Rc3Galaxy g{&d, d.major, d.minor, double(d.posAngle)};
        if (g.major <= 0) {
            g.minor = g.posAngle = 0;
            if (const OpenNgcRow* r = openNgcAxes(d)) {
                g.major = r->major / 60.0;
                g.minor = r->minor / 60.0;
                g.posAngle = std::max(0.0, r->posAngle);
            }
        }
        rc3Galaxies.push_back(g);
    }
    const std::size_t rc3Candidates = rc3Galaxies.size();
    std::stable_sort(rc3Galaxies.begin(), rc3Galaxies.end(), [&](const Rc3Galaxy& a, const Rc3Galaxy& b) {
        if ((a.major > 0) != (b.major > 0)) return a.major > 0;
        return mag(a.d) < mag(b.d);
    });
    if (rc3Galaxies.size() > std::size_t(kRc3Records)) rc3Galaxies.resize(kRc3Records);
    int rc3WithoutAxes = 0;
    for (const Rc3Galaxy& g : rc3Galaxies) {
        rc3WithoutAxes += g.major <= 0;
        rc3FromOpenNgc += g.major > 0 && g.d->major <= 0;
    }
    std::stable_sort(rc3Galaxies.begin(), rc3Galaxies.end(), [](const Rc3Galaxy& a, const Rc3Galaxy& b) { return a.d->ra < b.d->ra; });
    for (std::size_t k = 0; k < rc3Galaxies.size(); ++k) out.rc3OfPgc[rc3Galaxies[k].d->pgc] = int(k + 1);

    // The pictures are converted on worker threads while the catalogue files are written.
    DeepSkyPictures pictures(src, root, out,
                             [&](const std::string& cat, int n) -> const StelDso* {
                                 if (cat == "M") return find(byM, n);
                                 if (cat == "NGC") return find(byNgc, n);
                                 if (cat == "IC") return find(byIc, n);
                                 if (cat == "B") return find(byB, n);
                                 if (cat == "LDN") return find(byLdn, n);
                                 if (cat == "UGC") return find(byUgc, n);
                                 if (cat == "PGC") return find(byPgc, n);
                                 return nullptr;
                             },
                             stelNames);

    // Where each NGC and IC object is written and what it is, and whether a record that carries
    // both numbers names one object: stellarium pairs some IC numbers with NGC objects far from them.
    std::vector<Identity> ngcIdentity(7841), icIdentity(std::size_t(kIcNumbers) + 1);
    std::map<Identity::Choice, int> choices;   // for the report
    int typesChanged = 0;
    for (bool isIc : {false, true}) {
        std::vector<Identity>& ids = isIc ? icIdentity : ngcIdentity;
        const auto& entries = isIc ? icEntry : ngcEntry;
        for (int n = 1; n < int(ids.size()); ++n) {
            auto it = entries.find(n);
            Identity& id = ids[std::size_t(n)];
            id = Resolve(it != entries.end() ? it->second : nullptr, row(isIc ? icRow : ngcRow, n, 0), find(isIc ? byIc : byNgc, n));
            if (id.found && id.choice != Identity::Agreed) ++choices[id.choice];
            typesChanged += id.typeChanged;
        }
    }
    auto place = [&](bool isIc, int n, double& ra, double& dec, double& radius) {
        const std::vector<Identity>& ids = isIc ? icIdentity : ngcIdentity;
        if (n <= 0 || n >= int(ids.size()) || !ids[std::size_t(n)].found) return false;
        const Identity& id = ids[std::size_t(n)];
        ra = id.ra;
        dec = id.dec;
        radius = id.radius;
        return true;
    };
    auto sameIc = [&](int ngc, int ic) {
        if (!ngc || !ic) return true;
        double r1, d1, s1, r2, d2, s2;
        if (!place(false, ngc, r1, d1, s1) || !place(true, ic, r2, d2, s2)) return false;
        const bool same = AngularSeparation(r1, d1, r2, d2) <= std::max(10.0 * kDeg / 60.0, s1);
        if (!same) out.doubtfulIc.insert({ngc, ic});
        return same;
    };

    // ---- RNGC -------------------------------------------------------------------------------
    std::vector<RngcFullRecord> rngc;
    int identities = 0, lettered = 0;
    for (int n = 1; n <= 7840; ++n) {
        const Identity& id = ngcIdentity[std::size_t(n)];
        if (!id.found) continue;
        const Ngc2000Entry* e = ngcEntry.count(n) ? ngcEntry[n] : nullptr;
        const StelDso* s = id.s;
        RngcFullRecord r;
        r.number = int16_t(n);
        r.ra = float(id.ra);
        r.dec = float(id.dec);
        r.magnitude = float(id.magnitude);
        const TypeOf t = id.type;
        r.type = int16_t(t.rngcCode);
        if (e) r.dreyer = DreyerCode(e->description);
        // Cross references: only identities the catalogues state themselves.
        std::vector<std::string> refs;
        int ic = s && sameIc(n, s->ic) ? s->ic : 0;
        int m = messierOfNgc.count(n) ? messierOfNgc[n] : (s ? s->m : 0);
        if (ic) refs.push_back("IC" + std::to_string(ic));
        if (m) refs.push_back("M" + std::to_string(m));
        if (s && s->arp) refs.push_back("A" + std::to_string(s->arp));
        std::string x;
        for (const auto& ref : refs)
            if (x.size() + ref.size() + (x.empty() ? 0 : 1) <= std::size_t(kCrossReferenceSize)) x += (x.empty() ? "" : " ") + ref;
        if (!x.empty()) ++identities;
        r.crossReferences = x;
        rngc.push_back(r);
        out.rngcType[{n, 0}] = t.objectType;
        // Lettered components, from OpenNGC only.
        for (int sfx = 1; sfx <= 7; ++sfx) {
            const OpenNgcRow* c = row(ngcRow, n, sfx);
            if (!c) continue;
            RngcFullRecord cr;
            cr.number = int16_t(n);
            cr.extension = int16_t(sfx);
            cr.ra = float(c->ra);
            cr.dec = float(c->dec);
            cr.magnitude = float(c->magnitude < 98.0 ? c->magnitude : kMagnitudeNotAvailable);
            TypeOf ct = ClassifyOpenNgc(c->type);
            MarkMagellanic(ct, c->ra, c->dec);
            cr.type = int16_t(ct.rngcCode);
            out.rngcType[{n, sfx}] = ct.objectType;
            rngc.push_back(cr);
            ++lettered;
        }
    }
    {
        BinaryWriter full, pos;
        std::vector<RngcPosition> positions;
        for (const auto& r : rngc) {
            WriteRngcFullRecord(full, r);
            const int type = out.rngcType.at({r.number, r.extension});
            positions.push_back({r.number, r.extension, int16_t(type), r.ra, r.dec, r.magnitude});
        }
        WriteRngcPositions(pos, positions);
        WriteDataFile(root, kRngcFile, pos.str());
        WriteDataFile(root, kRngcFullFile, full.str());
        out.counts["RNGC"] = int(rngc.size());
        std::ostringstream os;
        os << "Catalogs/RNGC: " << rngc.size() << " objects (" << lettered << " lettered components), "
           << identities << " with cross references";
        report.add(os.str());
        std::ostringstream ids;
        ids << "  NGC and IC numbers that NGC 2000.0 and OpenNGC give to objects apart: "
            << choices[Identity::OpenNgcOnly] << " as OpenNGC's (" << typesChanged << " of another type than NGC 2000.0's), "
            << choices[Identity::Ngc2000Only] << " as NGC 2000.0's (OpenNGC finds none there); "
            << choices[Identity::Unplaced] << " without a place in OpenNGC";
        report.add(ids.str());
    }

    // ---- IC ---------------------------------------------------------------------------------
    {
        BinaryWriter full, pos;
        std::vector<IcPosition> positions;
        int placed = 0;
        for (int n = 1; n <= kIcNumbers; ++n) {
            const Identity& id = icIdentity[std::size_t(n)];
            const Ngc2000Entry* e = icEntry.count(n) ? icEntry[n] : nullptr;
            IcFullRecord r;
            if (id.found) {
                r.ra = float(id.ra);
                r.dec = float(id.dec);
                const int objType = id.type.objectType;
                // The IC type list stops at 16: remnants are nebulae, clusters of galaxies galaxies.
                r.type = int16_t(objType <= 16 ? objType : (objType == 20 ? 5 : 3));
                const double mag = id.magnitude;
                r.magnitude = int8_t(mag == kMagnitudeNotAvailable ? -100 : int(std::lround(mag)));
                if (e) r.dreyer = DreyerCode(e->description);
                positions.push_back({int16_t(n), int16_t(objType), r.ra, r.dec, float(mag)});
                out.icType[n] = objType;
                ++placed;
            }
            WriteIcFullRecord(full, r);
        }
        WriteIcPositions(pos, positions);
        WriteDataFile(root, kIcFile, pos.str());
        WriteDataFile(root, kIcFullFile, full.str());
        out.counts["IC"] = placed;
        report.add("Catalogs/IC: " + std::to_string(placed) + " objects of " + std::to_string(kIcNumbers) + " numbers");
    }

    // IC objects that are also NGC or Messier objects, by stellarium's identities and NGC 2000.0's
    // Messier index.
    {
        std::vector<IcXRefRecord> xr;
        std::map<int, IcXRefRecord> byNumber;
        for (const StelDso& d : stel) {
            if (!d.ic || d.ic > kIcNumbers) continue;
            int m = messierOfIc.count(d.ic) ? messierOfIc[d.ic] : d.m;
            const int ngc = sameIc(d.ngc, d.ic) ? d.ngc : 0;
            if (!ngc && !m) continue;
            byNumber.emplace(d.ic, IcXRefRecord{int16_t(d.ic), int16_t(ngc), 0, int16_t(m)});
        }
        for (const auto& [ic, m] : messierOfIc)
            byNumber.emplace(ic, IcXRefRecord{int16_t(ic), 0, 0, int16_t(m)});
        BinaryWriter w;
        for (const auto& [n, r] : byNumber) WriteIcXRefRecord(w, r);
        WriteDataFile(root, kIcXRefFile, w.str());
        out.counts["ICXRef"] = int(byNumber.size());
        report.add("Catalogs/IC/ICXRef.dat: " + std::to_string(byNumber.size()) + " IC objects that are NGC or Messier objects");
    }

    // ---- Constellation names for the Messier texts -------------------------------------------
    std::map<std::string, std::string> constellationName;
    for (const auto& l : ReadConstellationLabels(src)) constellationName[Lower(l.abbreviation)] = l.name;
    auto constellationAt = [&](double ra, double dec) -> std::string {
        for (const auto& o : outlines)
            if (o.vertices.size() > 2 && Inside(o.vertices, ra, dec)) return o.name;
        return "";
    };

    // ---- Messier ----------------------------------------------------------------------------
    {
        BinaryWriter w;
        int placed = 0;
        for (int m = 1; m <= kMessierRecords; ++m) {
            MessierRecord r;
            const StelDso* s = find(byM, m);
            auto id = messierOf.find(m);
            const bool isIc = id != messierOf.end() && id->second.first;
            const int num = id != messierOf.end() ? id->second.second : 0;
            const Ngc2000Entry* e = num ? (isIc ? (icEntry.count(num) ? icEntry[num] : nullptr)
                                                : (ngcEntry.count(num) ? ngcEntry[num] : nullptr)) : nullptr;
            const OpenNgcRow* o = num ? row(isIc ? icRow : ngcRow, num, 0)
                                      : (messierRow.count(m) ? messierRow[m] : nullptr);
            if (!isIc) r.rngc = int16_t(num);
            if (s || o || e) {
                r.ra = float(s ? s->ra : (o ? o->ra : e->ra));
                r.dec = float(s ? s->dec : (o ? o->dec : e->dec));
                r.magnitude = float(BestMagnitude(s, e, o));
                ++placed;
            }
            // The Messier type list: 0 uncertain, 1 open, 2 globular, 3 diffuse, 4 planetary, 5 galaxy.
            TypeOf t = Classify(e, o);
            int type = t.objectType == 6 ? 3 : (t.objectType >= 1 && t.objectType <= 5 ? t.objectType : 0);
            r.type = int16_t(type);
            // A short text of the record's own facts: type, constellation, size.
            static const char* const words[6] = {"Object", "Open cluster", "Globular cluster", "Diffuse nebula",
                                                  "Planetary nebula", "Galaxy"};
            std::string text = words[type];
            if (type == 0 && t.objectType == 11) text = "Double star";
            if (type == 0 && t.objectType == 15) text = "Asterism";
            if (type == 3 && o && o->type == 7) text = "Supernova remnant";
            std::string con = e ? constellationName[Lower(e->constellation)] : "";
            if (con.empty() && (s || o)) con = constellationAt(r.ra, r.dec);
            if (!con.empty()) text += " in " + con;
            double major = s && s->major > 0 ? s->major * 60.0 : (o ? o->major : (e ? e->size : 0.0));
            double minor = s && s->minor > 0 ? s->minor * 60.0 : (o ? o->minor : 0.0);
            const bool star = t.objectType == 11 || t.objectType == 13 || t.objectType == 14;
            if (major > 0 && !star) text += ", " + Fmt1(major) + "'" + (minor > 0 && minor < major ? " x " + Fmt1(minor) + "'" : "");
            r.description = text.substr(0, kMessierDescriptionSize);
            WriteMessierRecord(w, r);
        }
        WriteDataFile(root, kMessierFile, w.str());
        out.counts["Messier"] = placed;
        report.add("Catalogs/Messier: " + std::to_string(placed) + " objects");
    }

    // ---- Lynd and Barnard ---------------------------------------------------------------------
    std::map<int, std::vector<int>> barnardOfLynd;   // LDN -> Barnard numbers
    std::map<int, int> lyndOfBarnard;
    // An identity counts when every record of that Lynds number lies near: one record of
    // stellarium's gives the Horsehead (Barnard 33) the number of a Lynds cloud 48 degrees away.
    auto near = [&](const StelDso& d) {
        for (const StelDso* o : ldnRecords[d.ldn])
            if (AngularSeparation(d.ra, d.dec, o->ra, o->dec) > 1.0 * kDeg) return false;
        return true;
    };
    for (const StelDso& d : stel)
        if (d.ldn && d.b && near(d)) {
            auto& v = barnardOfLynd[d.ldn];
            if (std::find(v.begin(), v.end(), d.b) == v.end()) v.push_back(d.b);
            lyndOfBarnard.emplace(d.b, d.ldn);
        }
    {
        BinaryWriter full, pos;
        std::vector<LyndPosition> positions;
        int opacity = 0;
        std::vector<int> numbers;
        for (const auto& [n, d] : byLdn) numbers.push_back(n);
        std::sort(numbers.begin(), numbers.end());
        for (int n : numbers) {
            if (n > 32767) continue;
            const StelDso* d = byLdn[n];
            LyndFullRecord r;
            r.number = int16_t(n);
            r.ra = float(d->ra);
            r.dec = float(d->dec);
            // stellarium keeps the opacity class in the V magnitude field of Lynds's objects.
            if (d->hasV() && d->vMag >= 1 && d->vMag <= 6 && d->vMag == std::floor(d->vMag)) {
                r.opacity = int16_t(d->vMag);
                ++opacity;
            }
            std::vector<std::string> refs;
            if (barnardOfLynd.count(n))
                for (int b : barnardOfLynd[n]) refs.push_back("B " + std::to_string(b));
            r.barnard = JoinFitting(refs, kLyndBarnardSize);
            WriteLyndFullRecord(full, r);
            positions.push_back({r.number, r.ra, r.dec});
        }
        WriteLyndPositions(pos, positions);
        WriteDataFile(root, kLyndFile, pos.str());
        WriteDataFile(root, kLyndFullFile, full.str());
        out.counts["Lynd"] = int(numbers.size());
        report.add("Catalogs/Lynd: " + std::to_string(numbers.size()) + " dark nebulae, " + std::to_string(opacity) +
                   " with an opacity class, " + std::to_string(barnardOfLynd.size()) + " with Barnard numbers");
    }
    {
        BinaryWriter w;
        int named = 0, crossed = 0;
        for (const BarnardEntry& b : barnard) {
            BarnardRecord r;
            r.number = int16_t(b.number);
            r.extension = b.suffixA ? 1 : 0;
            r.ra = float(b.ra);
            r.dec = float(b.dec);
            if (!b.suffixA) {
                auto it = stelNames.find("B " + std::to_string(b.number));
                if (it != stelNames.end()) {
                    // The first name that fits the field.
                    for (const auto& nm : it->second)
                        if (nm.size() <= std::size_t(kBarnardNameSize)) { r.name = nm; break; }
                    if (r.name.empty()) r.name = it->second[0].substr(0, kBarnardNameSize);
                    ++named;
                }
                if (lyndOfBarnard.count(b.number)) {
                    r.lynd = int16_t(lyndOfBarnard[b.number]);
                    ++crossed;
                }
            }
            WriteBarnardRecord(w, r);
        }
        WriteDataFile(root, kBarnardFile, w.str());
        out.counts["Barnard"] = int(barnard.size());
        report.add("Catalogs/Barnard: " + std::to_string(barnard.size()) + " dark objects, " + std::to_string(named) +
                   " named, " + std::to_string(crossed) + " with Lynds numbers");
    }

    // ---- Common names of NGC, IC and Messier objects ------------------------------------------
    // NGC 2000.0's list of common names first: the names observers use. stellarium's list adds
    // the names two or more of its references agree on, and leaves out the nicknames of a single
    // page ("Harry Potter and the Golden Snitch", "Lump Star").
    // Key: (0, NGC number), (1, IC number), or (2, M) for Messier objects with neither. An IC
    // number that an NGC object of ours carries is that object (M16: NGC 6611 and IC 4703).
    constexpr int kWellKnown = 2;
    std::map<int, int> ngcOfIc;
    for (const auto& [n, d] : byNgc)
        if (n <= 7840 && d->ic && sameIc(n, d->ic)) ngcOfIc.emplace(d->ic, n);
    auto keyOf = [&](bool ic, int n) -> std::pair<int, int> {
        if (!ic) return {0, n};
        auto it = ngcOfIc.find(n);
        return it != ngcOfIc.end() ? std::make_pair(0, it->second) : std::make_pair(1, n);
    };
    struct Named {
        std::vector<std::string> ngc2000, parts, stel;   // parts: names of a part ("(Brightest part of ...")
        int citations = 0;
    };
    std::map<std::pair<int, int>, Named> named;
    for (const auto& n : ngcNames) {
        if (n.object.rfind("M ", 0) == 0 || n.number <= 0) continue;
        const std::string note = Lower(n.note);
        const bool part = note.find("part of") != std::string::npos || note.rfind("(see", 0) == 0 || note.find(" in ") != std::string::npos;
        Named& x = named[keyOf(n.ic, n.number)];
        (part ? x.parts : x.ngc2000).push_back(n.object);
    }
    for (const auto& [id, list] : stelNames) {
        const std::string prefix = id.substr(0, id.find(' '));
        const int num = std::atoi(id.c_str() + id.find(' ') + 1);
        if (num <= 0) continue;
        std::pair<int, int> k;
        if (prefix == "NGC") k = keyOf(false, num);
        else if (prefix == "IC") k = keyOf(true, num);
        else if (prefix == "M") {
            auto it = messierOf.find(num);
            k = it != messierOf.end() ? keyOf(it->second.first, it->second.second) : std::make_pair(2, num);
        } else continue;
        const std::vector<int>& cited = stelCitations.at(id);
        for (std::size_t j = 0; j < list.size(); ++j)
            if (cited[j] >= kWellKnown) {
                Named& x = named[k];
                x.stel.push_back(list[j]);
                x.citations = std::max(x.citations, cited[j]);
            }
    }
    std::map<std::pair<int, int>, std::vector<std::string>> names;
    for (const auto& [k, x] : named) {
        std::vector<std::string>& v = names[k];
        v = x.ngc2000;
        v.insert(v.end(), x.parts.begin(), x.parts.end());
        v.insert(v.end(), x.stel.begin(), x.stel.end());
    }
    {
        // NGC 2000.0's named objects, then the Messier objects, then the names most cited.
        struct Cand { NamesRecord rec; int rank; int citations; double mag; };
        std::vector<Cand> cands;
        for (const auto& [k, list] : names) {
            NamesRecord r;
            int m = 0;
            if (k.first == 0) { r.rngc = int16_t(k.second); m = messierOfNgc.count(k.second) ? messierOfNgc[k.second] : 0; }
            else if (k.first == 1) { r.ic = int16_t(k.second); m = messierOfIc.count(k.second) ? messierOfIc[k.second] : 0; }
            else m = k.second;
            if (k.first == 0) {
                const StelDso* s = find(byNgc, k.second);
                if (s && s->ic && sameIc(k.second, s->ic)) {
                    r.ic = int16_t(s->ic);
                    if (!m && messierOfIc.count(s->ic)) m = messierOfIc[s->ic];
                }
            }
            r.messier = int16_t(m);
            r.names = JoinFitting(list, kNamesTextSize);
            double mag = 30.0;
            if (k.first < 2) {
                const Identity& id = (k.first == 0 ? ngcIdentity : icIdentity)[std::size_t(k.second)];
                if (id.found && id.magnitude != kMagnitudeNotAvailable) mag = id.magnitude;
            } else if (const StelDso* s = find(byM, k.second)) {
                mag = s->hasV() ? s->vMag : (s->hasB() ? s->bMag : 30.0);
            }
            const Named& x = named[k];
            const int rank = !x.ngc2000.empty() || !x.parts.empty() ? 0 : (m > 0 ? 1 : 2);
            cands.push_back({r, rank, x.citations, mag});
        }
        const std::size_t candidates = cands.size();
        std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
            if (a.rank != b.rank) return a.rank < b.rank;
            if (a.rank == 2 && a.citations != b.citations) return a.citations > b.citations;
            return a.mag < b.mag;
        });
        if (cands.size() > std::size_t(kNamesRecords)) cands.resize(kNamesRecords);
        int fromNgc2000 = 0;
        for (const auto& c : cands) fromNgc2000 += c.rank == 0;
        std::sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
            return std::tie(a.rec.rngc, a.rec.ic, a.rec.messier) < std::tie(b.rec.rngc, b.rec.ic, b.rec.messier);
        });
        BinaryWriter w;
        for (const auto& c : cands) {
            WriteNamesRecord(w, c.rec);
        }
        WriteDataFile(root, kNamesFile, w.str());
        out.counts["Names"] = int(cands.size());
        report.add("Catalogs/XRef/Names.dat: " + std::to_string(cands.size()) + " of " + std::to_string(candidates) +
                   " named NGC, IC and Messier objects (" + std::to_string(fromNgc2000) + " named by NGC 2000.0)");
    }
    auto commonNames = [&](int ngc, int ic, int m) -> std::vector<std::string> {
        std::vector<std::string> v;
        auto add = [&](std::pair<int, int> k) {
            auto it = names.find(k);
            if (it != names.end()) v.insert(v.end(), it->second.begin(), it->second.end());
        };
        if (ngc) add({0, ngc});
        if (ic) add({1, ic});
        if (m && !ngc && !ic) add({2, m});
        return v;
    };

    // ---- Arp --------------------------------------------------------------------------------
    {
        std::vector<ArpRecord> arps(kArpRecords);
        std::vector<ArpXRefRecord> xref;
        int placed = 0;
        for (int n = 1; n <= kArpRecords; ++n) {
            auto it = byArp.find(n);
            if (it == byArp.end()) continue;
            const auto& parts = it->second;
            // The middle of the group and the smallest circle about it that holds every member.
            double x = 0, y = 0, z = 0;
            for (const StelDso* d : parts) {
                x += std::cos(d->dec) * std::cos(d->ra);
                y += std::cos(d->dec) * std::sin(d->ra);
                z += std::sin(d->dec);
            }
            double ra = std::atan2(y, x), dec = std::atan2(z, std::hypot(x, y));
            if (ra < 0) ra += 2 * kPi;
            double size = 0;
            for (const StelDso* d : parts)
                size = std::max(size, 2.0 * AngularSeparation(ra, dec, d->ra, d->dec) / kDeg * 60.0 + d->major * 60.0);
            std::vector<std::string> ids;
            int ngc = 0, ic = 0, m = 0;
            for (const StelDso* d : parts) {
                if (d->ngc) ids.push_back("NGC " + std::to_string(d->ngc));
                else if (d->ic) ids.push_back("IC " + std::to_string(d->ic));
                else if (d->ugc) ids.push_back("UGC " + std::to_string(d->ugc));
                else if (d->pgc) ids.push_back("PGC " + std::to_string(d->pgc));
                if (!ngc && d->ngc) ngc = d->ngc;
                if (!ic && d->ic && sameIc(d->ngc, d->ic)) ic = d->ic;
                if (!m && d->m) m = d->m;
            }
            ArpRecord& r = arps[std::size_t(n - 1)];
            r.name = JoinFitting(ids, kArpNameSize);
            if (r.name.empty()) r.name = "Arp " + std::to_string(n);
            r.size = float(size);
            r.ra = float(ra);
            r.dec = float(dec);
            ++placed;
            if (ngc || ic || m) {
                ArpXRefRecord xr{int16_t(n), int16_t(ngc), 0, int16_t(ic), int16_t(m), ""};
                std::vector<std::string> nm = commonNames(ngc, ic, m);
                auto arpNames = stelNames.find("Arp " + std::to_string(n));
                if (arpNames != stelNames.end()) nm.insert(nm.end(), arpNames->second.begin(), arpNames->second.end());
                xr.names = JoinFitting(nm, kArpXRefNamesSize);
                xref.push_back(xr);
            }
        }
        BinaryWriter w, x;
        WriteArpFile(w, {}, arps);
        for (const auto& r : xref) WriteArpXRefRecord(x, r);
        WriteDataFile(root, kArpFile, w.str());
        WriteDataFile(root, kArpXRefFile, x.str());
        out.counts["Arp"] = placed;
        out.counts["ArpXRef"] = int(xref.size());
        report.add("Catalogs/Arp: " + std::to_string(placed) + " of " + std::to_string(kArpRecords) + " Arp objects placed, " +
                   std::to_string(xref.size()) + " in arp_xref.dat");
    }

    // ---- RC3 stand-in: the brightest galaxies with PGC numbers --------------------------------
    {
        const std::vector<Rc3Galaxy>& gal = rc3Galaxies;
        std::vector<Rc3Position> positions;
        BinaryWriter xw, nw;
        for (std::size_t k = 0; k < gal.size(); ++k) {
            const StelDso* d = gal[k].d;
            const int number = int(k + 1);
            positions.push_back({number, float(d->ra), float(d->dec), float(mag(d)), float(gal[k].major * kDeg),
                                 float(gal[k].minor * kDeg), float(gal[k].posAngle * kDeg)});
            const int ic = sameIc(d->ngc, d->ic) ? d->ic : 0;
            WriteRc3XRefRecord(xw, {int16_t(d->ngc), 0, int16_t(ic), 0});
            std::vector<std::string> ids;
            if (d->ngc) ids.push_back("NGC " + std::to_string(d->ngc));
            if (ic) ids.push_back("IC " + std::to_string(ic));
            if (d->m) ids.push_back("M " + std::to_string(d->m));
            if (d->ugc) ids.push_back("UGC " + std::to_string(d->ugc));
            ids.push_back("PGC " + std::to_string(d->pgc));
            WriteRc3NamesRecord(nw, {JoinFitting(ids, 56), d->morph.substr(0, 10), "", ""});
        }
        BinaryWriter pw;
        WriteRc3Positions(pw, positions);
        WriteDataFile(root, kRc3File, pw.str());
        WriteDataFile(root, kRc3XRefFile, xw.str());
        WriteDataFile(root, kRc3NamesFile, nw.str());
        out.counts["RC3"] = int(gal.size());
        report.add("Catalogs/RC3: " + std::to_string(gal.size()) + " of " + std::to_string(rc3Candidates) +
                   " galaxies with PGC numbers and magnitudes (the brightest with axes, " + std::to_string(rc3FromOpenNgc) +
                   " of them OpenNGC's; " + std::to_string(rc3WithoutAxes) + " without), numbered by right ascension");
    }

    // ---- Dictionaries -----------------------------------------------------------------------
    {
        std::map<std::string, int> tokens;
        for (const auto& r : rngc)
            for (const auto& t : DreyerTokens(r.dreyer)) ++tokens[t];
        for (const auto& e : ngc2000)
            if (e.ic)
                for (const auto& t : DreyerTokens(DreyerCode(e.description))) ++tokens[t];
        std::set<std::string> messierTokens;
        for (const auto& r : rngc)
            if (r.extension == 0 && messierOfNgc.count(r.number))
                for (const auto& t : DreyerTokens(r.dreyer)) messierTokens.insert(t);
        DreyerDictionaryStats stats;
        std::vector<DictionaryEntry> dict = BuildDreyerDictionary(key, tokens, messierTokens, stats);
        BinaryWriter d, p;
        WriteDreyerDictionary(d, dict);
        WritePalomarDictionary(p, {});
        WriteDataFile(root, kDreyerDictionaryFile, d.str());
        WriteDataFile(root, kPalomarDictionaryFile, p.str());
        out.counts["NGCSTR"] = int(dict.size());
        std::ostringstream os;
        os.setf(std::ios::fixed);
        os.precision(1);
        os << "Catalogs/RNGC/NGCSTR.DAT: " << dict.size() << " abbreviations (" << stats.compounds
           << " compounds spelled out from the key) for " << 100.0 * double(stats.found) / double(std::max(1L, stats.uses))
           << "% of the descriptions' " << stats.uses << " token uses; " << stats.missing.size()
           << " rarer tokens read as they stand, most used:";
        for (std::size_t k = 0; k < std::min<std::size_t>(12, stats.missing.size()); ++k)
            os << " " << stats.missing[k].first << " (" << stats.missing[k].second << ")";
        report.add(os.str());
        report.add("Catalogs/RNGC/RNGCSTR.DAT: blank");
    }

    report.add("  " + std::to_string(out.doubtfulIc.size()) + " NGC and IC pairs of stellarium's left out: the two objects lie apart");
    pictures.Finish(report);
    return out;
}

} // namespace kestrune::mkdata
