// The named lists, their file (kept across a restart, whole after a crash mid-write, one message
// and an empty list when damaged) and the exchange with other programs through CSV and text.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

#include "test_support.h"
#include "state/app_state.h"
#include "state/current_object.h"
#include "objectinfo/list_exchange.h"
#include "objectinfo/object_list_file.h"
#include "objectinfo/object_lists.h"
#include "platform/csv.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {
namespace {

// Takes small object lists through their file and through CSV and plain text, and compares what
// comes back with what went in. The ListFile tests work in a temporary program directory; a second
// AppState that shares only the path with the first plays the next program run. The ListExchange
// tests share one AppState started on real data, because importing a row means finding its object
// with the search. Both fixtures hold a MessageRecorder, so a test can count the messages a call
// gives.
SelectionEntry Entry(const std::string& label, int category, int number, int extension = 0)
{
    SelectionEntry e;
    e.label = label;
    e.category = category;
    e.number = number;
    e.extension = extension;
    // Both coordinates have an exact binary form, so a round trip through text can be held to
    // strict equality.
    e.ra = 1.25f;
    e.dec = -0.5f;
    return e;
}

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps line ends as they are on disk, so results can be compared byte for byte. A
    // file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ListFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.Settings.ProgPath = dir.path().toStdString() + "/";
        // The comma here and the quotes in the note below try the field handling; extension 1 is
        // the letter A of NGC 2237A.
        s.Lists.Selection = {Entry("M 42, Great Orion Nebula", MessierCategory, 42),
                             Entry("NGC 2237A", RngcCategory, 2237, 1)};
        s.Lists.Selection[0].note = "wide field, \"OIII\"";
        // NewList puts the present Selection away under the list that was in use and makes
        // "Galaxies" the list in use. The order matters: the assignment after it fills "Galaxies"
        // with Mars and leaves the first list its two objects.
        ASSERT_TRUE(NewList(s.Lists, "Galaxies"));
        s.Lists.Selection = {Entry("Mars", PlanetCategory, 3)};
    }
    // Each test gets its own fixture and so its own directory, which Qt removes at the end; no
    // test sees the list file of another.
    QTemporaryDir dir;
    AppState s;
    MessageRecorder messages;
};

TEST_F(ListFile, ListsSurviveARestart)
{
    ASSERT_TRUE(SaveObjectLists(s));
    AppState restarted;
    restarted.Settings.ProgPath = s.Settings.ProgPath;
    ASSERT_TRUE(LoadObjectLists(restarted));
    const std::vector<NamedObjectList> before = AllLists(s.Lists), after = AllLists(restarted.Lists);
    // The first list and "Galaxies". This is an ASSERT because the loop below indexes after by the
    // length of before.
    ASSERT_EQ(after.size(), 2u);
    // Active counts from 0, so 1 is "Galaxies", the list in use when the file was saved.
    EXPECT_EQ(restarted.Lists.Active, 1);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        ASSERT_EQ(after[i].entries.size(), before[i].entries.size());
        for (std::size_t j = 0; j < before[i].entries.size(); ++j) {
            const SelectionEntry &a = after[i].entries[j], &b = before[i].entries[j];
            EXPECT_EQ(a.label, b.label);
            EXPECT_EQ(a.note, b.note);
            EXPECT_EQ(a.category, b.category);
            EXPECT_EQ(a.number, b.number);
            EXPECT_EQ(a.extension, b.extension);
            EXPECT_EQ(a.ra, b.ra);
            EXPECT_EQ(a.dec, b.dec);
        }
    }
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(ListFile, AKillWhileWritingLeavesTheOldFile)
{
    ASSERT_TRUE(SaveObjectLists(s));
    const std::string saved = ReadAll(ObjectListFilePath(s));
    // Memory now differs from the file in both ways that are checked at the end: no selected
    // object, and a third list.
    s.Lists.Selection.clear();
    ASSERT_TRUE(NewList(s.Lists, "Lost"));
    {
        // The hook answers Crash whatever paths it is given. The inner block ends its life, so the
        // steps after it run without it.
        ScopedAtomicReplaceHook crash([](const std::string&, const std::string&) { return ReplaceStep::Crash; });
        EXPECT_FALSE(SaveObjectLists(s));
    }
    EXPECT_EQ(ReadAll(ObjectListFilePath(s)), saved);
    AppState restarted;
    restarted.Settings.ProgPath = s.Settings.ProgPath;
    ASSERT_TRUE(LoadObjectLists(restarted));
    // Two lists and one selected object are the state of the first save; the interrupted one would
    // have given three lists and none.
    EXPECT_EQ(restarted.Lists.Named.size(), 2u);
    EXPECT_EQ(restarted.Lists.Selection.size(), 1u);
}

TEST_F(ListFile, ADamagedFileGivesOneMessageAndAnEmptyList)
{
    const std::string head = "Kestrune object lists 1\nactive\t0\nlist\tA\n";
    std::string full = head;
    for (int i = 0; i <= kObjectListCapacity; ++i)
        full += "object\t2\t" + std::to_string(i + 1) + "\t0\t1\t0\tM\n";
    // Each error is only a fragment that the message must contain. A declination of 2.5 fails
    // because it lies beyond a quarter turn, about 1.57 radians, and "a" clashes with "A" because
    // names are compared without regard to case.
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"not the header", "Kestrune lists\n", "line 1"},
        {"an object before a list", "Kestrune object lists 1\nobject\t2\t1\t0\t1\t0\tM 1\n", "line 2"},
        {"a bad category", head + "object\t9\t1\t0\t1\t0\tX\n", "line 4: not an object"},
        {"a position out of range", head + "object\t2\t1\t0\t1\t2.5\tX\n", "line 4: not a position"},
        {"a number that is no number", head + "object\t2\t1x\t0\t1\t0\tX\n", "line 4"},
        {"two lists of one name", head + "list\ta\n", "line 4: There is a list"},
        {"too many objects", full, "line 104: a list with more than 100"},
        {"a list in use that is not there", "Kestrune object lists 1\nactive\t3\nlist\tA\n", "is not in the file"},
        {"a truncated line", head + "object\t2\t1", "line 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder lives through all the cases; without this the count of one message would
        // hold for the first case only.
        messages.clear();
        ASSERT_TRUE(AtomicReplace(ObjectListFilePath(s), c.bytes));
        AppState restarted;
        restarted.Settings.ProgPath = s.Settings.ProgPath;
        EXPECT_FALSE(LoadObjectLists(restarted));
        ASSERT_EQ(messages.calls.size(), 1u);
        const std::string& text = messages.calls[0].text;
        // rfind with position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(text.rfind("File " + ObjectListFilePath(s) + " is damaged: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.error), std::string::npos) << text;
        // Nothing read before the bad line is kept: even the 100 good objects of the overfull list
        // are dropped, and one empty list remains.
        EXPECT_EQ(restarted.Lists.Named.size(), 1u);
        EXPECT_TRUE(restarted.Lists.Selection.empty());
        // Kept aside for the user.
        EXPECT_EQ(ReadAll(ObjectListFilePath(s) + ".damaged"), c.bytes);
    }
}

TEST_F(ListFile, NamedListsKeepTheirEntriesAndRefuseBadNames)
{
    ObjectLists& L = s.Lists;
    ASSERT_EQ(L.Named.size(), 2u);
    // Each of the three refusals gives its own message. The tab is refused as well; it is what
    // separates the fields in the list file.
    EXPECT_FALSE(NewList(L, "galaxies"));            // the name differs only in case
    EXPECT_FALSE(NewList(L, ""));
    EXPECT_FALSE(NewList(L, "tab\there"));
    EXPECT_EQ(messages.calls.size(), 3u);
    ASSERT_TRUE(SwitchList(L, 0));
    EXPECT_EQ(L.Selection.size(), 2u);
    ASSERT_TRUE(RenameList(L, 1, "Planets"));
    // List 1 is not in use here, so this shows that Mars was stored with it at the switch and that
    // renaming left it alone.
    EXPECT_EQ(AllLists(L)[1].entries.size(), 1u);
    ASSERT_TRUE(DeleteList(L, 0));                  // the one in use: the other comes in
    EXPECT_EQ(L.Named.size(), 1u);
    EXPECT_EQ(L.Named[0].name, "Planets");
    EXPECT_EQ(L.Selection.size(), 1u);
    ASSERT_TRUE(DeleteList(L, 0));                  // the last list is emptied, not removed
    EXPECT_EQ(L.Named.size(), 1u);
    EXPECT_TRUE(L.Selection.empty());
}

TEST(Csv, QuotesWhatNeedsItAndReadsItBack)
{
    const std::vector<std::string> fields = {"plain", "a, b", "say \"hi\"", ""};
    const std::string line = CsvLine(fields);
    // Only fields with a comma or a quote are quoted, and a quote inside is doubled. The empty
    // last field adds nothing after its comma, so the line ends in one.
    EXPECT_EQ(line, "plain,\"a, b\",\"say \"\"hi\"\"\",");
    std::vector<std::string> back;
    std::string error;
    ASSERT_TRUE(ParseCsvLine(line, back, 10, 100, error));
    EXPECT_EQ(back, fields);
    // Four refusals: an open quote, text after a closing quote, three fields where two are
    // allowed, and 200 characters where 100 are.
    EXPECT_FALSE(ParseCsvLine("\"open", back, 10, 100, error));
    EXPECT_FALSE(ParseCsvLine("\"a\"b", back, 10, 100, error));
    EXPECT_FALSE(ParseCsvLine("a,b,c", back, 2, 100, error));
    EXPECT_FALSE(ParseCsvLine(std::string(200, 'x'), back, 2, 100, error));
}

// Export and import through the real catalogues and the search.
class ListExchange : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Made once for the whole suite and shared, so a test that changed this state would affect
        // those after it.
        s_ = new AppState;
        ASSERT_TRUE(StartUpOnRealData(*s_, 200, 120, MakeTime(2026, 12, 21, 22, 0)));
    }
    static void TearDownTestSuite() { delete s_; }
    static AppState* s_;
    MessageRecorder messages;
};
AppState* ListExchange::s_ = nullptr;

TEST_F(ListExchange, ExportThenImportGivesTheSameList)
{
    std::vector<SelectionEntry> list;
    for (const char* name : {"M 42", "NGC 224", "IC 434", "Mars", "Barnard 33", "SAO 113271"}) {
        const std::optional<SelectionEntry> e = ResolveListEntry(*s_, name);
        // Stops the test before an empty optional is dereferenced.
        ASSERT_TRUE(e) << name;
        list.push_back(*e);
    }
    list[1].note = "with M 32, \"and\" M 110";
    const std::string csv = ListToCsv(*s_, list);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), kListCsvHeader);
    const ListImport in = ImportList(*s_, csv, true, kObjectListCapacity);
    // front() is evaluated only when the check fails, so it is never called on an empty vector.
    EXPECT_TRUE(in.problems.empty()) << in.problems.front();
    ASSERT_EQ(in.entries.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(in.entries[i].label, list[i].label);
        EXPECT_EQ(in.entries[i].category, list[i].category);
        EXPECT_EQ(in.entries[i].number, list[i].number);
        EXPECT_EQ(in.entries[i].extension, list[i].extension);
        EXPECT_EQ(in.entries[i].note, list[i].note);
        // A planet moves, so Mars is compared by identity only; the other objects must come back
        // at exactly the same place.
        if (list[i].category != PlanetCategory) {
            EXPECT_EQ(in.entries[i].ra, list[i].ra);
            EXPECT_EQ(in.entries[i].dec, list[i].dec);
        }
    }
}

TEST_F(ListExchange, RowsItCannotPlaceAreReportedByLine)
{
    const std::string csv = "name,catalogue,note\n"
                            "Great Orion Nebula,,\n"
                            "Planet Nine,,\n"
                            "\n"
                            ",NGC 99999,\n"
                            "\"unclosed,,\n"
                            ",M 42,twice\n"
                            ",M 31,\n";
    const ListImport in = ImportList(*s_, csv, true, 1);
    ASSERT_EQ(in.entries.size(), 1u);
    EXPECT_EQ(in.entries[0].category, MessierCategory);
    EXPECT_EQ(in.entries[0].number, 42);
    ASSERT_EQ(in.problems.size(), 5u);
    EXPECT_EQ(in.problems[0], "Line 3: \"Planet Nine\" is no object the search knows");
    EXPECT_EQ(in.problems[1].rfind("Line 5: \"NGC 99999\"", 0), 0u) << in.problems[1];
    EXPECT_EQ(in.problems[2], "Line 6: a quote is not closed");
    EXPECT_EQ(in.problems[3].rfind("Line 7: M 42", 0), 0u) << in.problems[3];
    // Room for one object only.
    EXPECT_EQ(in.problems[4].rfind("Line 8", 0), 0u) << in.problems[4];

    // With false the text is read as one name per line. The # line is skipped but counted, the
    // carriage return is dropped, and neither "mars" in lower case nor "M13" without a space
    // hinders the search.
    const ListImport text = ImportList(*s_, "# my list\nmars\r\nM13\nnothing at all\n", false, 100);
    ASSERT_EQ(text.entries.size(), 2u);
    EXPECT_EQ(text.entries[0].category, PlanetCategory);
    EXPECT_EQ(text.entries[1].number, 13);
    ASSERT_EQ(text.problems.size(), 1u);
    EXPECT_EQ(text.problems[0].rfind("Line 4:", 0), 0u);
}

} // namespace
} // namespace kestrune
