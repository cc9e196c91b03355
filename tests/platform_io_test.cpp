/*
 * Checks the byte-level layer against real bytes and real files: fixed-layout binary records,
 * conversion between UTF-8 and code page 1252, and file replacement. The binary tests write or
 * spell out bytes and read them back in the same order, since the records carry no tags or
 * lengths. The file tests run in a private temporary folder, where counting the entries shows
 * whether a replace left its temporary behind. A scoped hook that runs between writing the
 * temporary and renaming it simulates a failure or a crash at that point.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace kestrune {
namespace {

TEST(BinaryIo, RoundTripLittleEndian)
{
    BinaryWriter w;
    w.writeInt16(-2);
    w.writeInt32(0x12345678);
    w.writeFloat(1.5f);
    w.writeDouble(-2451545.25);
    w.writeText("Vega", 6);
    w.writeText("Betelgeuse", 4);
    // Text takes exactly the width given, with no length or terminator: "Vega" is padded to 6
    // bytes and "Betelgeuse" is cut to 4. The total is therefore 28.
    ASSERT_EQ(w.size(), 2u + 4 + 4 + 8 + 6 + 4);
    // The 16-bit value fills offsets 0 and 1, so the 32-bit one occupies 2 to 5.
    EXPECT_EQ(w.bytes()[2], 0x78); // low byte first
    EXPECT_EQ(w.bytes()[5], 0x12);

    BinaryReader r(w.bytes());
    EXPECT_EQ(r.readInt16(), -2);
    EXPECT_EQ(r.readInt32(), 0x12345678);
    EXPECT_EQ(r.readFloat(), 1.5f);
    EXPECT_EQ(r.readDouble(), -2451545.25);
    // Padding spaces come back as part of the text; a caller that wants the bare name has to trim
    // it.
    EXPECT_EQ(r.readText(6), "Vega  ");
    EXPECT_EQ(r.readText(4), "Bete");
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.atEnd());
}

TEST(BinaryIo, ReadsPastTheEndFailAndReturnZero)
{
    BinaryReader r(std::vector<std::uint8_t>{1, 0, 0, 0, 7, 0});
    EXPECT_EQ(r.readInt32(), 1);
    EXPECT_EQ(r.readInt32(), 0); // only two bytes left
    EXPECT_FALSE(r.ok());
    // Failure is sticky in effect: the two bytes 7 and 0 would make a valid 16-bit value, but the
    // failed 32-bit read has used them up.
    EXPECT_EQ(r.readInt16(), 0); // the failed read consumed the rest
    EXPECT_EQ(r.readDouble(), 0.0);

    BinaryReader t(std::vector<std::uint8_t>{'a', 'b', 0, 'c'});
    EXPECT_EQ(t.readText(3), "ab"); // ends at NUL
    EXPECT_TRUE(t.ok());
    // The earlier read took its full width of three bytes, NUL included, so this one starts at
    // 'c'. A text read cut short returns what was there and still clears ok().
    EXPECT_EQ(t.readText(8), "c");
    EXPECT_FALSE(t.ok());

    BinaryReader s(std::vector<std::uint8_t>{1, 2, 3, 4});
    EXPECT_TRUE(s.seek(2));
    EXPECT_EQ(s.readInt16(), 0x0403);
    // The data is four bytes long, so position 5 is out of range, and the refused seek marks the
    // reader as failed.
    EXPECT_FALSE(s.seek(5));
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.readBytes(1).size(), 0u);

    EXPECT_FALSE(BinaryReader::FromFile("/nonexistent/kestrune.dat").ok());
    // Starts with one byte so that the check below can show that a failed read empties the
    // caller's buffer.
    std::vector<std::uint8_t> bytes{1};
    EXPECT_FALSE(ReadWholeFile(std::filesystem::temp_directory_path().string(), bytes)); // a folder
    EXPECT_TRUE(bytes.empty());
}

TEST(TextCodec, Cp1252RoundTrip)
{
    const std::string utf8 = "Caf\xC3\xA9 23\xC2\xB0 \xE2\x82\xAC \xE2\x80\x94 \xC5\x93";
    const std::string cp = Utf8ToCp1252(utf8);
    EXPECT_EQ(cp, "Caf\xE9 23\xB0 \x80 \x97 \x9C");
    EXPECT_EQ(Cp1252ToUtf8(cp), utf8);

    std::string every;
    // Zero is left out. The range includes the five bytes that code page 1252 leaves undefined,
    // such as 0x81; they must survive the trip as well.
    for (int b = 1; b < 256; ++b)
        every += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(every)), every);

    // A character with no equivalent costs one replacement however many UTF-8 bytes it has: two
    // for the first, three for the second.
    EXPECT_EQ(Utf8ToCp1252("\xCE\xB1-\xE4\xB8\xAD"), "?-?"); // alpha and a CJK letter
    // 0xFF can never occur in UTF-8 and 0xC3 lacks its continuation byte; each yields one
    // replacement character.
    EXPECT_EQ(Utf8ToCp1252("a\xFF\xC3", '_'), "a__");      // malformed input
}

// Gives each test an empty folder and removes it afterwards. The process id in the name keeps test
// processes running side by side apart.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("kestrune_files_" + std::to_string(::getpid()));
        // Leftovers of an interrupted run under the same process id would upset the entry counts.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
    std::string read(const std::string& p) const
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The default-constructed iterator is the end, so the distance is the number of entries,
    // temporaries included.
    int entries() const { return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir), {})); }
    std::filesystem::path dir;
};

TEST_F(FilesTest, AtomicReplaceWritesAndReplaces)
{
    const std::string target = path("Kestrune.ini");
    EXPECT_FALSE(FileExists(target));
    ASSERT_TRUE(AtomicReplace(target, "first"));
    EXPECT_TRUE(FileExists(target));
    // The explicit length of 8 carries the embedded NUL and the x after it; a plain C string would
    // stop at "second".
    ASSERT_TRUE(AtomicReplace(target, std::string("second\0x", 8)));
    EXPECT_EQ(read(target), std::string("second\0x", 8));
    EXPECT_EQ(entries(), 1); // no temporary left behind
    EXPECT_FALSE(AtomicReplace(path("missing/folder.ini"), "x"));
    // A folder exists on disk but does not count as a file.
    EXPECT_FALSE(FileExists(dir.string()));
}

// The data builder's writes: whole files through the same rename, made durable by one flush.
TEST_F(FilesTest, UnsyncedReplaceIsWholeAndOneFlushSyncsIt)
{
    const std::string target = path("RNGC.DAT");
    ASSERT_TRUE(AtomicReplaceUnsynced(target, "first"));
    ASSERT_TRUE(AtomicReplaceUnsynced(target, std::string("second\0x", 8)));
    EXPECT_EQ(read(target), std::string("second\0x", 8));
    EXPECT_EQ(entries(), 1);
    {
        // The hook applies until the closing brace. Fail must make the call return false and clean
        // up, leaving the second contents and one entry.
        ScopedAtomicReplaceHook hook([](const std::string&, const std::string&) { return ReplaceStep::Fail; });
        EXPECT_FALSE(AtomicReplaceUnsynced(target, "third"));
    }
    EXPECT_EQ(read(target), std::string("second\0x", 8));
    EXPECT_EQ(entries(), 1);
    EXPECT_FALSE(AtomicReplaceUnsynced(path("missing/folder.dat"), "x"));
    EXPECT_FALSE(AtomicReplaceUnsynced("", "x"));
    // Takes a path that exists, here the folder itself, and one call covers the files replaced
    // before it.
    EXPECT_TRUE(SyncFileSystem(dir.string()));
    EXPECT_FALSE(SyncFileSystem(path("missing")));
}

TEST_F(FilesTest, FailedReplaceLeavesTargetIntact)
{
    const std::string target = path("Cities.dat");
    ASSERT_TRUE(AtomicReplace(target, "old contents"));
    {
        std::string seenTemporary;
        // Runs while both files exist, so it can inspect the finished temporary and note its name
        // for the check after the call.
        ScopedAtomicReplaceHook hook([&](const std::string& temporary, const std::string& to) {
            seenTemporary = temporary;
            EXPECT_EQ(to, target);
            EXPECT_EQ(read(temporary), "new contents"); // complete before the rename
            return ReplaceStep::Fail;
        });
        EXPECT_FALSE(AtomicReplace(target, "new contents"));
        EXPECT_FALSE(FileExists(seenTemporary));
    }
    EXPECT_EQ(read(target), "old contents");
    EXPECT_EQ(entries(), 1);

    {
        // Crash differs from Fail in skipping the clean-up, as a process that died here would;
        // hence two entries below instead of one.
        ScopedAtomicReplaceHook hook([](const std::string&, const std::string&) { return ReplaceStep::Crash; });
        EXPECT_FALSE(AtomicReplace(target, "new contents"));
    }
    EXPECT_EQ(read(target), "old contents");
    EXPECT_EQ(entries(), 2); // a crash leaves its temporary, never a half-written target

    // The temporary left by the simulated crash must not block a later replace of the same target.
    ASSERT_TRUE(AtomicReplace(target, "new contents")); // hook removed
    EXPECT_EQ(read(target), "new contents");
}

TEST_F(FilesTest, RenameAndDelete)
{
    const std::string a = path("Cities.tmp"), b = path("Cities.dat");
    ASSERT_TRUE(AtomicReplace(a, "a"));
    ASSERT_TRUE(AtomicReplace(b, "b"));
    // Unlike AtomicReplace, renaming refuses an existing target, so the caller has to delete it
    // first, as the next steps do.
    EXPECT_FALSE(RenameFile(a, b)); // does not replace
    EXPECT_EQ(read(b), "b");
    EXPECT_TRUE(DeleteFile(b));
    EXPECT_FALSE(DeleteFile(b));
    EXPECT_TRUE(RenameFile(a, b));
    EXPECT_EQ(read(b), "a");
    EXPECT_FALSE(FileExists(a));
}

} // namespace
} // namespace kestrune
