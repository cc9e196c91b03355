// The folders of src/ are layers: a file includes its own folder and the folders below it, never
// one above or beside it, and only the window folders use QtWidgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lower numbers are lower layers; folders of one rank do not include each other.
const std::map<std::string, int> kLayer = {
    {"platform", 0}, {"astro", 1},   {"catalogues", 2}, {"state", 3},      {"settings", 4},
    {"skyview", 5},  {"session", 6}, {"objectinfo", 6}, {"planner", 6},    {"dialogs", 6},
    {"telescope", 6}, {"starmap", 7}, {"app", 8},
};

// One quoted include found under src/. file is relative to src with forward slashes, and line
// keeps the source text so that a failure can show it.
struct Include {
    std::string file;
    std::string target;  // the folder it names
    std::string line;
};

// Walks src/ and reads each regular file line by line. Only a quoted include that begins with a
// lower-case folder name and a slash is recorded; "files.h" without a folder is passed over, since
// it names no layer.
std::vector<Include> FolderIncludes()
{
    std::vector<Include> out;
    const fs::path src = fs::path(KESTRUNE_SOURCE_DIR) / "src";
    const std::regex quoted(R"(^\s*#\s*include\s*"([a-z_]+)/)");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file())
            continue;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, quoted))
                out.push_back({rel, m[1].str(), line});
    }
    return out;
}

// The part before the first slash: "astro/x.h" gives "astro". With no slash, find returns npos and
// the whole name comes back, which has no entry in kLayer.
std::string FolderOf(const std::string& rel) { return rel.substr(0, rel.find('/')); }

TEST(Layout, EveryFolderIsALayerAndIncludesOnlyLowerOnes)
{
    const auto includes = FolderIncludes();
    // Without this a wrong source path or a broken pattern would give a short list, and the loop
    // would pass having checked nothing.
    ASSERT_GT(includes.size(), 100u);
    for (const auto& inc : includes) {
        const std::string from = FolderOf(inc.file);
        ASSERT_TRUE(kLayer.count(from)) << "folder " << from << " has no layer";
        ASSERT_TRUE(kLayer.count(inc.target)) << inc.file << ": " << inc.line;
        if (inc.target == from)
            continue;
        // Strictly lower, so two folders of rank 6 such as session and planner fail in both
        // directions. Includes within one folder were skipped above, as they would fail here too.
        EXPECT_LT(kLayer.at(inc.target), kLayer.at(from)) << inc.file << ": " << inc.line;
    }
}

TEST(Layout, WidgetsOnlyInWindowFolders)
{
    const fs::path src = fs::path(KESTRUNE_SOURCE_DIR) / "src";
    const std::regex widgets(R"(^\s*#\s*include\s*<(QtWidgets/)?Q(Widget|Dialog|MainWindow|Application|Label|PushButton|Menu|Action|LineEdit|Printer|PrintDialog)\b)");
    const std::regex noQt(R"(^\s*#\s*include\s*<Q)");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        // "/forms/" needs a folder before it, so starmap/forms/x.h counts as a window file.
        const bool window = rel.rfind("app/", 0) == 0 || rel.rfind("dialogs/", 0) == 0 ||
                            rel.find("/forms/") != std::string::npos;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (!window) {
                EXPECT_FALSE(std::regex_search(line, widgets)) << rel << ": " << line;
            }
            // The lowest calculations are held to a stricter rule: no angle-bracket include
            // starting with Q at all.
            if (FolderOf(rel) == "astro") {
                EXPECT_FALSE(std::regex_search(line, noQt)) << rel << ": " << line;
            }
        }
    }
    EXPECT_GT(files, 100);
}

} // namespace
