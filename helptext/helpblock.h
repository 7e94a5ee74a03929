// The help block appended to the executable, as the build tool writes it:
// a table of HELP_BLOCK_TOPICS uint32 topic offsets (from the block's
// start), then each topic as an int16 line count and its lines (uint16
// length, then the bytes, code page 437), then the trailer: uint32 size of
// table and topics, uint16 magic 0xE831. All numbers little-endian.
#ifndef SPW_HELPTEXT_HELPBLOCK_H
#define SPW_HELPTEXT_HELPBLOCK_H

#include <cstdint>
#include <string>
#include <vector>

enum { HELP_BLOCK_TOPICS = 12, HELP_BLOCK_MAGIC = 0xE831 };

inline void HelpBlockPut16(std::string &out, uint16_t v)
{
    out.push_back((char)(v & 0xFF));
    out.push_back((char)(v >> 8));
}

inline void HelpBlockPut32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back((char)((v >> (8 * i)) & 0xFF));
}

// topics[t] holds the lines of topic t (missing topics are empty).
inline std::string HelpBlockBuild(const std::vector<std::vector<std::string>> &topics)
{
    std::string body;
    std::vector<uint32_t> offsets;
    for (int t = 0; t < HELP_BLOCK_TOPICS; t++) {
        offsets.push_back((uint32_t)(4 * HELP_BLOCK_TOPICS + body.size()));
        const std::vector<std::string> empty;
        const std::vector<std::string> &lines = (size_t)t < topics.size() ? topics[t] : empty;
        HelpBlockPut16(body, (uint16_t)lines.size());
        for (const std::string &l : lines) {
            HelpBlockPut16(body, (uint16_t)l.size());
            body += l;
        }
    }
    std::string block;
    for (uint32_t o : offsets)
        HelpBlockPut32(block, o);
    block += body;
    uint32_t size = (uint32_t)block.size();
    HelpBlockPut32(block, size);
    HelpBlockPut16(block, HELP_BLOCK_MAGIC);
    return block;
}

#endif
