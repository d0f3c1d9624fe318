#include "HeldLength.h"

#include <array>
#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<juce::uint8>;

bool hasId (juce::InputStream& in, const char* id)
{
    char read[4] {};
    return in.read (read, 4) == 4 && std::memcmp (read, id, 4) == 0;
}

juce::int64 framesIn (juce::int64 fileSize, juce::int64 dataStart, juce::int64 declaredBytes,
                      const juce::AudioFormatReader& reader)
{
    const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);
    if (bytesPerFrame <= 0 || dataStart > fileSize)
        return -1;
    // A recorder that never closed its file may have left the size at 0 (or all ones): the
    // readers then take the rest of the file, and so does this.
    if (declaredBytes <= 0 || declaredBytes >= 0xffffffffLL)
        declaredBytes = fileSize - dataStart;
    return juce::jmin (declaredBytes, fileSize - dataStart) / bytesPerFrame;
}

/** RIFF: chunks of a 4-byte id and a little-endian size, padded to even; audio in "data". */
juce::int64 wavHeld (juce::InputStream& in, juce::int64 fileSize, const juce::AudioFormatReader& reader)
{
    // RF64 keeps the real sizes in another chunk; it is left to the reader.
    if (! hasId (in, "RIFF"))
        return -1;
    in.readInt(); // the whole file's size, which the chunks tell better
    if (! hasId (in, "WAVE"))
        return -1;

    while (in.getPosition() + 8 <= fileSize)
    {
        const bool isData = hasId (in, "data");
        const auto size = (juce::int64) (juce::uint32) in.readInt();
        if (isData)
            return framesIn (fileSize, in.getPosition(), size, reader);
        in.setPosition (in.getPosition() + size + (size & 1));
    }
    return -1;
}

/** IFF: big-endian sizes; audio in "SSND" after an offset and a block size. */
juce::int64 aiffHeld (juce::InputStream& in, juce::int64 fileSize, const juce::AudioFormatReader& reader)
{
    if (! hasId (in, "FORM"))
        return -1;
    in.readIntBigEndian();
    char form[4] {};
    if (in.read (form, 4) != 4 || (std::memcmp (form, "AIFF", 4) != 0 && std::memcmp (form, "AIFC", 4) != 0))
        return -1;

    while (in.getPosition() + 8 <= fileSize)
    {
        const bool isSound = hasId (in, "SSND");
        const auto size = (juce::int64) (juce::uint32) in.readIntBigEndian();
        if (isSound)
        {
            const auto offset = (juce::int64) (juce::uint32) in.readIntBigEndian();
            in.readIntBigEndian(); // block size
            return framesIn (fileSize, in.getPosition() + offset, size - 8 - offset, reader);
        }
        in.setPosition (in.getPosition() + size + (size & 1));
    }
    return -1;
}

//==============================================================================
// FLAC frames carry their position and length in a header with its own CRC-8 and end in a
// CRC-16 of the whole frame, so the last frame of a file tells how far the audio really goes.

juce::uint8 crc8 (const juce::uint8* data, size_t size)
{
    juce::uint8 crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (juce::uint8) ((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

/** The CRC-16 of FLAC frames (polynomial 0x8005, no reflection), a byte at a time. */
juce::uint16 crc16Step (juce::uint16 crc, juce::uint8 byte)
{
    static const auto table = [] {
        std::array<juce::uint16, 256> t {};
        for (int i = 0; i < 256; ++i)
        {
            auto value = (juce::uint16) (i << 8);
            for (int bit = 0; bit < 8; ++bit)
                value = (juce::uint16) ((value & 0x8000) != 0 ? (value << 1) ^ 0x8005 : value << 1);
            t[(size_t) i] = value;
        }
        return t;
    }();
    return (juce::uint16) ((crc << 8) ^ table[(size_t) ((crc >> 8) ^ byte)]);
}

juce::uint16 crc16 (const juce::uint8* data, size_t size)
{
    juce::uint16 crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = crc16Step (crc, data[i]);
    return crc;
}

struct FlacFrame
{
    juce::int64 firstSample = 0;
    juce::int64 length = 0;
};

/** Parses a frame header at data[at]; false when it is not one (wrong sync, reserved codes or CRC-8). */
bool parseFlacFrame (const Bytes& data, size_t at, juce::int64 fixedBlockSize, FlacFrame& frame)
{
    const auto size = data.size();
    if (at + 6 > size || data[at] != 0xff || (data[at + 1] & 0xfe) != 0xf8)
        return false;

    const bool variable = (data[at + 1] & 1) != 0;
    const int blockCode = data[at + 2] >> 4;
    const int rateCode = data[at + 2] & 15;
    if (blockCode == 0 || rateCode == 15 || (data[at + 3] >> 4) > 10 || (data[at + 3] & 1) != 0)
        return false;

    // The frame or sample number, coded like UTF-8 with up to 7 bytes.
    size_t p = at + 4;
    const juce::uint8 lead = data[p++];
    int extra = 0;
    juce::int64 number = lead;
    if (lead >= 0x80)
    {
        while (extra < 7 && (lead & (0x40 >> extra)) != 0)
            ++extra;
        if (extra == 0 || extra > 6)
            return false;
        number = lead & (0x3f >> extra);
        for (int i = 0; i < extra; ++i)
        {
            if (p >= size || (data[p] & 0xc0) != 0x80)
                return false;
            number = (number << 6) | (data[p++] & 0x3f);
        }
    }

    juce::int64 blockSize = 0;
    if (blockCode == 1)
        blockSize = 192;
    else if (blockCode <= 5)
        blockSize = 576LL << (blockCode - 2);
    else if (blockCode == 6 && p < size)
        blockSize = data[p++] + 1;
    else if (blockCode == 7 && p + 1 < size)
    {
        blockSize = ((data[p] << 8) | data[p + 1]) + 1;
        p += 2;
    }
    else if (blockCode >= 8)
        blockSize = 256LL << (blockCode - 8);

    p += rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14 ? 2 : 0);
    if (blockSize == 0 || p >= size || crc8 (data.data() + at, p - at) != data[p])
        return false;

    frame.firstSample = variable ? number : number * fixedBlockSize;
    frame.length = blockSize;
    return true;
}

/** Where a FLAC stream's frames begin and what every frame header repeats. */
struct FlacLayout
{
    juce::int64 fixedBlockSize = 0;
    juce::int64 maxFrameBytes = 0;
    juce::int64 firstFrame = 0;
    juce::uint8 first[4] {};

    /** True when data[at] starts a frame header of this stream. */
    bool frameAt (const Bytes& data, size_t at, FlacFrame& frame) const
    {
        // The channel coding may change from frame to frame (left and right, mid and side, ...);
        // the number of channels it stands for may not.
        return at + 4 <= data.size() && (data[at + 2] & 15) == (first[2] & 15)
            && (data[at + 3] & 15) == (first[3] & 15) && channelsOf (data[at + 3]) == channelsOf (first[3])
            && parseFlacFrame (data, at, fixedBlockSize, frame);
    }

    /** The number of channels a frame header's channel code stands for; 0 for a reserved code. */
    static int channelsOf (juce::uint8 codes)
    {
        const int assignment = codes >> 4;
        return assignment < 8 ? assignment + 1 : (assignment <= 10 ? 2 : 0);
    }
};

bool readFlacLayout (juce::InputStream& in, FlacLayout& layout)
{
    // STREAMINFO comes first: its largest block size is every frame's size in a fixed-size stream.
    juce::uint8 head[18] {};
    in.setPosition (0);
    if (in.read (head, 18) != 18 || std::memcmp (head, "fLaC", 4) != 0 || (head[4] & 0x7f) != 0)
        return false;
    layout.fixedBlockSize = (head[10] << 8) | head[11];
    layout.maxFrameBytes = (head[15] << 16) | (head[16] << 8) | head[17];

    // The first frame's rate, channel and sample-size codes: every later frame repeats them, which
    // tells a real header from audio bytes that happen to look like one.
    juce::int64 frameStart = 4;
    for (bool last = false; ! last;)
    {
        in.setPosition (frameStart);
        const auto type = (juce::uint8) in.readByte();
        juce::uint8 length[3] {};
        if (in.read (length, 3) != 3)
            return false;
        last = (type & 0x80) != 0;
        frameStart += 4 + ((length[0] << 16) | (length[1] << 8) | length[2]);
    }
    in.setPosition (frameStart);
    layout.firstFrame = frameStart;
    return in.read (layout.first, 4) == 4 && layout.first[0] == 0xff;
}

juce::int64 flacHeld (juce::InputStream& in, juce::int64 fileSize, juce::int64 declared)
{
    FlacLayout layout;
    if (! readFlacLayout (in, layout))
        return -1;

    // The last frame lies within the tail: frames are rarely more than a few tens of kilobytes.
    const auto tailStart = juce::jmax ((juce::int64) 12, fileSize - (juce::int64) (1 << 20));
    Bytes tail ((size_t) (fileSize - tailStart));
    in.setPosition (tailStart);
    if (in.read (tail.data(), (int) tail.size()) != (int) tail.size())
        return -1;

    for (size_t at = tail.size() >= 6 ? tail.size() - 6 : 0; at-- > 0;)
    {
        FlacFrame frame;
        if (! layout.frameAt (tail, at, frame) || frame.firstSample >= declared)
            continue;

        // Whole when the CRC-16 of everything from its header to the file's end closes it.
        const bool whole = crc16 (tail.data() + at, tail.size() - at - 2)
            == ((tail[tail.size() - 2] << 8) | tail[tail.size() - 1]);
        // A last frame that reaches the declared end but does not close is more likely followed
        // by a tag than cut; the decoder then reads it whole.
        if (! whole && frame.firstSample + frame.length >= declared)
            return -1;
        return frame.firstSample + (whole ? frame.length : 0);
    }
    return -1;
}

/** A file's bytes in order through a window that is refilled as reading passes its end. */
class ByteWindow
{
public:
    explicit ByteWindow (juce::InputStream& stream) : in (stream), size (stream.getTotalLength()) {}

    /** The byte at a position, or -1 past the end. */
    int at (juce::int64 position)
    {
        if (position < start || position >= start + (juce::int64) data.size())
            fill (position);
        return position < start + (juce::int64) data.size() ? data[(size_t) (position - start)] : -1;
    }

    /** The frame header at a position, if one of this stream's starts there. */
    bool frameAt (juce::int64 position, const FlacLayout& layout, FlacFrame& frame)
    {
        if (at (position) != 0xff || (at (position + 1) & 0xfe) != 0xf8)
            return false;
        Bytes header;
        for (juce::int64 i = 0; i < 20 && at (position + i) >= 0; ++i)
            header.push_back ((juce::uint8) at (position + i));
        return layout.frameAt (header, 0, frame);
    }

private:
    void fill (juce::int64 position)
    {
        start = position;
        data.resize ((size_t) juce::jlimit ((juce::int64) 0, (juce::int64) (1 << 20), size - position));
        in.setPosition (position);
        if (! data.empty() && in.read (data.data(), (int) data.size()) != (int) data.size())
            data.clear();
    }

    juce::InputStream& in;
    juce::int64 size, start = 0;
    Bytes data;
};

/** True when the frame at a position closes with its CRC-16 where the next one in sequence begins
    (or at the file's end): a real frame, not audio bytes that look like a header. */
bool frameCloses (ByteWindow& bytes, juce::int64 position, const FlacFrame& frame, const FlacLayout& layout)
{
    // The largest frame a stream can hold: 65535 samples of 8 channels of 32 bits.
    const auto limit = layout.maxFrameBytes > 0 ? layout.maxFrameBytes + 16 : (juce::int64) (1 << 21);
    juce::uint16 crc = 0;
    for (juce::int64 p = position; p <= position + limit; ++p)
    {
        const int byte = bytes.at (p);
        FlacFrame next;
        if (byte < 0)
            return crc == 0;
        if (p > position && crc == 0 && bytes.frameAt (p, layout, next))
            return next.firstSample == frame.firstSample + frame.length;
        crc = crc16Step (crc, (juce::uint8) byte);
    }
    return false;
}

juce::String flacDamage (juce::InputStream& in, juce::int64 declared)
{
    FlacLayout layout;
    if (! readFlacLayout (in, layout))
        return {};

    ByteWindow bytes (in), ahead (in);
    FlacFrame current; // a first frame whose header is lost counts as an empty one at sample 0
    bytes.frameAt (layout.firstFrame, layout, current);
    juce::uint16 crc = 0; // over the current frame up to the position
    for (auto position = layout.firstFrame;; ++position)
    {
        const int byte = bytes.at (position);
        if (byte < 0)
            return {}; // a frame cut at the end is a short file, not a damaged one
        FlacFrame next;
        if (position > layout.firstFrame && byte == 0xff && bytes.frameAt (position, layout, next))
        {
            const auto expected = current.firstSample + current.length;
            if (crc == 0 && next.firstSample == expected)
            {
                current = next;
                crc = 0;
            }
            else if (next.firstSample >= expected && next.firstSample < declared
                     && frameCloses (ahead, position, next, layout))
            {
                const auto from = crc == 0 ? expected : current.firstSample;
                return "its FLAC audio is damaged: samples " + juce::String (from) + " to "
                    + juce::String (next.firstSample - 1) + " are lost or broken";
            }
        }
        crc = crc16Step (crc, (juce::uint8) byte);
    }
}
} // namespace

juce::int64 samplesHeld (juce::InputStream& in, const juce::AudioFormatReader& reader)
{
    const auto size = in.getTotalLength();
    const auto format = reader.getFormatName();
    in.setPosition (0);
    if (format.startsWithIgnoreCase ("WAV"))
        return wavHeld (in, size, reader);
    if (format.startsWithIgnoreCase ("AIFF"))
        return aiffHeld (in, size, reader);
    if (format.startsWithIgnoreCase ("FLAC"))
        return flacHeld (in, size, reader.lengthInSamples);
    return -1;
}

juce::String audioDamage (juce::InputStream& in, const juce::AudioFormatReader& reader)
{
    return reader.getFormatName().startsWithIgnoreCase ("FLAC") ? flacDamage (in, reader.lengthInSamples) : juce::String();
}
