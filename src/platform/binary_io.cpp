/*
 * Loads whole files into memory, decodes little-endian fields from them through a cursor, builds
 * such records in a growing buffer, and checks whether a file's size fits its record layout.
 * Number reads pass one bounds test before moving the cursor, while byte and text reads clamp to
 * what remains, so the cursor stays between 0 and the buffer's size and size minus position cannot
 * wrap. The writer only appends, so fields must be written in file order.
 */
#include "platform/binary_io.h"

#include <filesystem>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrune {

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Asks the open descriptor, not the path, so the type checked belongs to the file that is
    // read. A directory can be opened for reading but is turned away here.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Read to the end rather than trusting the size, which can change under us; the size read
    // first makes room for the whole file in one read, and the byte past it finds the end.
    bytes.resize(std::size_t(st.st_size) + 1);
    std::size_t have = 0;
    bool good = true;
    for (;;) {
        // With no room left, read would be asked for zero bytes and its 0 would pass for the end
        // of the file. A 100-byte file gets 101 bytes: the first read can bring 100, the next
        // finds the end. If the file has grown to fill all 101, the buffer becomes 65637.
        if (have == bytes.size())
            bytes.resize(bytes.size() + std::max<std::size_t>(bytes.size() / 2, 65536));
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n > 0) {
            have += std::size_t(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // An interrupted read goes round again; any other error gives up what was read so far.
            good = false;
            break;
        }
    }
    ::close(fd);
    bytes.resize(good ? have : 0);
    return good;
}

BinaryReader::BinaryReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

BinaryReader BinaryReader::FromFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    const bool read = ReadWholeFile(path, bytes);
    BinaryReader reader(std::move(bytes));
    // Set after construction, since a new reader starts as ok. A readable file of no bytes is
    // therefore ok, and an unreadable one is not.
    reader.ok_ = read;
    return reader;
}

// Leaves the cursor for the caller to advance. Comparing with the remainder avoids the overflow
// that position plus a huge count could cause. Failure moves to the end: with 3 bytes left,
// readUInt32 gives 0 and a readUInt8 after it fails too.
bool BinaryReader::take(std::size_t count)
{
    if (count > bytes_.size() - pos_) {
        pos_ = bytes_.size();
        ok_ = false;
        return false;
    }
    return true;
}

bool BinaryReader::seek(std::size_t offset)
{
    // An offset equal to the size is allowed and leaves the reader at its end, still ok.
    if (offset > bytes_.size()) {
        pos_ = bytes_.size();
        ok_ = false;
        return false;
    }
    pos_ = offset;
    return true;
}

bool BinaryReader::skip(std::size_t count)
{
    if (!take(count))
        return false;
    pos_ += count;
    return true;
}

namespace {
template <typename U>
U LoadLE(const std::uint8_t* p)
{
    U v = 0;
    // Bytes 34 12 (hex) give 0x1234 on any host. Each byte is widened before the shift, as a
    // 64-bit value needs shifts up to 56, too far for an int.
    for (std::size_t i = 0; i < sizeof(U); ++i)
        v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return v;
}
} // namespace

std::uint8_t BinaryReader::readUInt8()
{
    if (!take(1))
        return 0;
    return bytes_[pos_++];
}

std::uint16_t BinaryReader::readUInt16()
{
    if (!take(2))
        return 0;
    const auto v = LoadLE<std::uint16_t>(bytes_.data() + pos_);
    pos_ += 2;
    return v;
}

std::int16_t BinaryReader::readInt16() { return static_cast<std::int16_t>(readUInt16()); }

std::uint32_t BinaryReader::readUInt32()
{
    if (!take(4))
        return 0;
    const auto v = LoadLE<std::uint32_t>(bytes_.data() + pos_);
    pos_ += 4;
    return v;
}

std::int32_t BinaryReader::readInt32() { return static_cast<std::int32_t>(readUInt32()); }

float BinaryReader::readFloat() { return std::bit_cast<float>(readUInt32()); }

double BinaryReader::readDouble()
{
    if (!take(8))
        return 0.0;
    const auto v = LoadLE<std::uint64_t>(bytes_.data() + pos_);
    pos_ += 8;
    return std::bit_cast<double>(v);
}

std::vector<std::uint8_t> BinaryReader::readBytes(std::size_t count)
{
    // Clamped before allocating, so a damaged, huge count costs no more memory than the bytes
    // left.
    const std::size_t n = std::min(count, bytes_.size() - pos_);
    std::vector<std::uint8_t> out(bytes_.begin() + pos_, bytes_.begin() + pos_ + n);
    pos_ += n;
    if (n < count)
        ok_ = false;
    return out;
}

std::string BinaryReader::readText(std::size_t width)
{
    const std::size_t n = std::min(width, bytes_.size() - pos_);
    std::string out;
    if (n > 0) {
        const char* p = reinterpret_cast<const char*>(bytes_.data() + pos_);
        // The search for a NUL is bounded by the field, so a text filling its whole width needs no
        // terminator.
        out.assign(p, strnlen(p, n));
    }
    pos_ += n;
    if (n < width)
        ok_ = false;
    return out;
}

namespace {
template <typename U>
void StoreLE(std::vector<std::uint8_t>& out, U v)
{
    for (std::size_t i = 0; i < sizeof(U); ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
} // namespace

void BinaryWriter::writeUInt8(std::uint8_t v) { bytes_.push_back(v); }
void BinaryWriter::writeInt16(std::int16_t v) { StoreLE(bytes_, static_cast<std::uint16_t>(v)); }
void BinaryWriter::writeUInt16(std::uint16_t v) { StoreLE(bytes_, v); }
void BinaryWriter::writeInt32(std::int32_t v) { StoreLE(bytes_, static_cast<std::uint32_t>(v)); }
void BinaryWriter::writeUInt32(std::uint32_t v) { StoreLE(bytes_, v); }
void BinaryWriter::writeFloat(float v) { StoreLE(bytes_, std::bit_cast<std::uint32_t>(v)); }
void BinaryWriter::writeDouble(double v) { StoreLE(bytes_, std::bit_cast<std::uint64_t>(v)); }

void BinaryWriter::writeBytes(const void* data, std::size_t count)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    // The data must not lie in this writer's own buffer, which may move as it grows.
    bytes_.insert(bytes_.end(), p, p + count);
}

void BinaryWriter::writeText(const std::string& text, std::size_t width, char pad)
{
    const std::size_t n = std::min(width, text.size());
    writeBytes(text.data(), n);
    // "Sun" in a width of 5 gets two pads and no NUL; readText would return blank pads as part of
    // the text.
    bytes_.insert(bytes_.end(), width - n, static_cast<std::uint8_t>(pad));
}

std::string RecordFileShapeDamage(std::uintmax_t size, std::size_t header, std::size_t record, std::size_t count)
{
    if (size == 0)
        return "it is empty";
    if (size < header)
        return "its " + std::to_string(size) + " bytes are too few to hold its " + std::to_string(header) +
               "-byte head";
    // The header test above keeps this from wrapping. For 61 bytes with a 16-byte header, 10-byte
    // records and a count of 5, the body is 45: 4 records and 5 bytes over, so both faults are
    // reported.
    const std::uintmax_t body = size - header;
    const std::uintmax_t records = record > 0 ? body / record : 0;
    std::string what;
    if (record > 0 && body % record != 0)
        what = "it ends " + std::to_string(body % record) + " bytes into a record";
    if (count > 0 && records != count)
        what += (what.empty() ? "" : "; ") + ("it holds " + std::to_string(records) + " records, not " +
                                              std::to_string(count));
    else if (record > 0 && records == 0)
        what += (what.empty() ? "" : "; ") + std::string("it holds no whole record");
    return what;
}

std::string RecordFileShapeDamage(const std::string& path, std::size_t header, std::size_t record, std::size_t count)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A missing file yields no damage text, so the caller must learn of that by opening it.
    return error ? std::string() : RecordFileShapeDamage(size, header, record, count);
}

bool HoldsControlCharacter(const std::string& text)
{
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20,
        // flagging accented letters.
        const unsigned char u = static_cast<unsigned char>(ch);
        if ((u < 0x20 && u != 0 && u != '\r' && u != '\n' && u != '\t') || u == 0x7f)
            return true;
    }
    return false;
}

} // namespace kestrune
