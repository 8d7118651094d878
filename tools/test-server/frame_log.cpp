#include "tools/test-server/frame_log.h"

#include <vector>

namespace {

// Skips `skip_texts` short texts (a length byte, then the text) and marks the bytes of the next ones as secret.
void MaskShortStrings(std::span<const std::uint8_t> payload, std::size_t skip_texts, std::size_t secret_texts,
                      std::vector<bool>& secret) {
    std::size_t at = 0;
    for (std::size_t text = 0; text < skip_texts + secret_texts && at < payload.size(); ++text) {
        const std::size_t length = payload[at];
        const std::size_t end = std::min(payload.size(), at + 1 + length);
        if (text >= skip_texts) {
            for (std::size_t i = at + 1; i < end; ++i) secret[i] = true;
        }
        at = end;
    }
}

void MaskRange(std::size_t from, std::size_t count, std::vector<bool>& secret) {
    for (std::size_t i = from; i < from + count && i < secret.size(); ++i) secret[i] = true;
}

}  // namespace

std::string DescribeFrame(const std::string& tag, const std::string& direction, LoggedFrameKind kind,
                          std::uint8_t opcode, std::span<const std::uint8_t> payload) {
    std::vector<bool> secret(payload.size(), false);
    switch (kind) {
        case LoggedFrameKind::ClientHello:
            MaskRange(1, 4, secret);  // the tag after the byte 0xFE
            break;
        case LoggedFrameKind::MapLogin:
            MaskRange(1, 9, secret);  // the token after its length byte
            break;
        case LoggedFrameKind::ServerHello:
            MaskRange(0, 8, secret);  // the identity
            break;
        case LoggedFrameKind::LoginServerPacket:
            // Account requests: the user name, then one password (log-in, new account) or two (change).
            if (direction == "recv" && (opcode == 0x02 || opcode == 0x03)) MaskShortStrings(payload, 1, 1, secret);
            if (direction == "recv" && opcode == 0x26) MaskShortStrings(payload, 1, 2, secret);
            break;
        case LoggedFrameKind::MapServerPacket:
            break;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line = tag + " " + direction + " 0x";
    line += kHex[opcode >> 4];
    line += kHex[opcode & 15];
    line += " len=" + std::to_string(payload.size()) + " payload=";
    for (std::size_t i = 0; i < payload.size(); ++i) {
        if (i != 0) line += ' ';
        if (secret[i]) {
            line += "**";
        } else {
            line += kHex[payload[i] >> 4];
            line += kHex[payload[i] & 15];
        }
    }
    return line;
}
