#pragma once
// Little-endian record fields, read and written explicitly (never as a struct image).
// BinaryReader is bounds-checked: a read that runs past the end returns zero (or an empty or
// partial text), clears ok() and never touches memory out of range. ok() stays false once any
// read or seek has failed, so a loader can read a whole record and check once.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

// Reads a whole file into `bytes`; false (and `bytes` empty) when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// What is wrong with the size of a record file: `header` bytes then records of `record` bytes,
// exactly `count` of them when the layout fixes the count (0: any number). Empty when nothing is.
std::string RecordFileShapeDamage(std::uintmax_t size, std::size_t header, std::size_t record,
                                  std::size_t count = 0);
// The same for the file at `path` (empty when it cannot be sized).
std::string RecordFileShapeDamage(const std::string& path, std::size_t header, std::size_t record,
                                  std::size_t count = 0);
// Whether a text field holds a control character other than the NULs and line ends that may
// pad or end one: no file of ours writes one, so the field is damaged.
bool HoldsControlCharacter(const std::string& text);

class BinaryReader {
public:
    BinaryReader() = default;
    explicit BinaryReader(std::vector<std::uint8_t> bytes);
    // Reads the whole file; ok() is false when it could not be read (and the reader is empty).
    static BinaryReader FromFile(const std::string& path);

    bool ok() const { return ok_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }

    // Moves to an absolute offset; beyond the end clears ok() and leaves the position at the end.
    bool seek(std::size_t offset);
    bool skip(std::size_t count);

    std::uint8_t readUInt8();
    std::int16_t readInt16();
    std::uint16_t readUInt16();
    std::int32_t readInt32();
    std::uint32_t readUInt32();
    float readFloat();
    double readDouble();
    // Copies `count` bytes; when fewer remain, returns what there is and clears ok().
    std::vector<std::uint8_t> readBytes(std::size_t count);
    // A fixed-width single-byte text field as its raw bytes (no code-page conversion, no
    // trimming); the field ends early at a NUL byte but the whole width is consumed.
    std::string readText(std::size_t width);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    // True when `count` bytes are available at the position; otherwise clears ok().
    bool take(std::size_t count);

    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

class BinaryWriter {
public:
    void writeUInt8(std::uint8_t v);
    void writeInt16(std::int16_t v);
    void writeUInt16(std::uint16_t v);
    void writeInt32(std::int32_t v);
    void writeUInt32(std::uint32_t v);
    void writeFloat(float v);
    void writeDouble(double v);
    void writeBytes(const void* data, std::size_t count);
    // A fixed-width text field: cut at `width` bytes, padded with `pad` (blank) to `width`.
    void writeText(const std::string& text, std::size_t width, char pad = ' ');

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    // The buffer as a string of bytes, for AtomicReplace.
    std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace kestrune
