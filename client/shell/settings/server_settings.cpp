/*
 * Reads the login server and map server addresses along two separate paths. The strict path loads
 * the file, checks hosts and ports, and hands the settings over only when the whole text holds up.
 * The lenient path walks the candidate config folders until the command-line options name a
 * server, writing into those options as it reads. The two do not share a parser, so a change to
 * the file's syntax has to be made in both.
 */
#include "client/shell/settings/server_settings.h"

#include "client/shell/settings/window_settings.h"
#include "common/ascii_case.h"
#include "common/settings_text.h"
#include "platform/fs.h"
#include "platform/ip_address.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kInvalidText = "Konfigurasi server.ini tidak valid. Periksa IP/domain dan port (1-65535).";

bool IsSettingDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAlnum(char c) {
    return IsSettingDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool NormalizeIpv4(std::string& host) {
    if (host.back() == '.') return false;
    std::string canonical;
    int parts = 0;
    std::size_t start = 0;
    // After the last part, start is size + 1, which ends the loop.
    while (start <= host.size()) {
        std::size_t end = host.find('.', start);
        if (end == std::string::npos) end = host.size();
        std::size_t length = end - start;
        // Refuses empty parts as in "1..2", and the limit of three digits keeps value at 999 or
        // less, so the sum below cannot overflow.
        if (length < 1 || length > 3) return false;
        int value = 0;
        for (std::size_t i = start; i < end; ++i) value = value * 10 + (host[i] - '0');
        if (value > 255) return false;
        if (++parts > 4) return false;
        if (!canonical.empty()) canonical += '.';
        canonical += std::to_string(value);
        start = end + 1;
    }
    if (parts != 4) return false;
    host = canonical;
    return true;
}

bool NormalizeDnsName(std::string& host) {
    if (host.back() == '.') return false;
    std::size_t start = 0;
    while (start <= host.size()) {
        std::size_t end = host.find('.', start);
        if (end == std::string::npos) end = host.size();
        std::size_t length = end - start;
        // A label of at least one character also makes host[end - 1] below a valid index within
        // the label.
        if (length < 1 || length > 63) return false;
        for (std::size_t i = start; i < end; ++i) {
            if (!IsAlnum(host[i]) && host[i] != '-') return false;
        }
        // A hyphen may stand inside a label but not at its edges: "a-b" passes, "-a" and "a-" do
        // not.
        if (!IsAlnum(host[start]) || !IsAlnum(host[end - 1])) return false;
        start = end + 1;
    }
    host = LowerAscii(host);
    return true;
}

}  // namespace

// Works on a trimmed copy, so a refused host keeps its old text. The form is chosen from the
// characters: a colon means IPv6, only digits and dots means IPv4, and the rest is held to the DNS
// rules.
bool NormalizeHostName(std::string& host, bool allow_empty) {
    std::string text = TrimWhitespace(host);
    if (text.empty()) {
        if (!allow_empty) return false;
        host.clear();
        return true;
    }
    if (text.size() > 253) return false;
    for (char c : text) {
        // Bytes above 0x7E are refused whether char is signed or not: as signed values they are
        // negative and fail the first test, as unsigned ones the second.
        if (c < 0x21 || c > 0x7E) return false;
    }
    if (text.find(':') != std::string::npos) {
        // IPv6 text with a zone suffix, such as "fe80::1%eth0", is refused.
        if (text.find('%') != std::string::npos || !platform::IsIpv6Literal(text)) return false;
        host = LowerAscii(text);
        return true;
    }
    bool digits_and_dots = true;
    for (char c : text) digits_and_dots = digits_and_dots && (IsSettingDigit(c) || c == '.');
    // "1.2.3" must pass as IPv4 and fails there; it does not get a second chance as a DNS name.
    if (digits_and_dots ? !NormalizeIpv4(text) : !NormalizeDnsName(text)) return false;
    host = text;
    return true;
}

bool ParsePortText(const std::string& text, bool allow_zero, std::uint32_t& value) {
    // Ten characters leave room for leading zeros: "0000002000" is read as 2000.
    if (text.empty() || text.size() > 10) return false;
    std::uint32_t accumulated = 0;
    for (char c : text) {
        if (!IsSettingDigit(c)) return false;
        accumulated = accumulated * 10 + static_cast<std::uint32_t>(c - '0');
        // Testing after each digit keeps the running value at 65535 or less, so the next step
        // reaches at most 655359 and cannot wrap.
        if (accumulated > 65535) return false;
    }
    if (accumulated == 0 && !allow_zero) return false;
    value = accumulated;
    return true;
}

bool ParseServerIni(const std::string& text, ServerSettings& settings, std::string& error) {
    // Set before the first check so that each early return already carries the message; success
    // clears it at the end.
    error = kInvalidText;
    if (text.size() > kServerIniMaxBytes || text.find('\0') != std::string::npos) return false;
    std::string_view body = text;
    if (HasUtf8Bom(body)) body.remove_prefix(3);

    bool seen[4] = {false, false, false, false};
    std::string values[4];
    static const char* const kKeys[4] = {"host", "port", "map_host", "map_port"};
    for (std::string_view raw : SplitLines(body)) {
        std::string line = TrimWhitespace(CutComment(raw));
        if (line.empty()) continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) return false;
        std::string key = LowerAscii(TrimWhitespace(std::string_view(line).substr(0, eq)));
        int index = -1;
        for (int k = 0; k < 4; ++k) {
            if (key == kKeys[k]) index = k;
        }
        // An unknown key or a repeated one refuses the whole file, unlike the lenient reader,
        // which skips keys it does not know.
        if (index < 0 || seen[index]) return false;
        seen[index] = true;
        values[index] = TrimWhitespace(std::string_view(line).substr(eq + 1));
    }
    // Host and port are required; the two map keys may be absent.
    if (!seen[0] || !seen[1]) return false;

    // Filled apart from the caller's settings, which therefore stay as they were when a later
    // check fails. Without map_port the field keeps its default of 0.
    ServerSettings parsed;
    parsed.host = values[0];
    if (!NormalizeHostName(parsed.host, false)) return false;
    if (!ParsePortText(values[1], false, parsed.port)) return false;
    if (seen[2]) {
        parsed.map_host = values[2];
        // An empty map_host is accepted, just as an explicit map_port of 0 is below.
        if (!NormalizeHostName(parsed.map_host, true)) return false;
    }
    if (seen[3] && !ParsePortText(values[3], true, parsed.map_port)) return false;

    settings = std::move(parsed);
    error.clear();
    return true;
}

int LoadServerIni(const fs::path& path, ServerSettings& settings, std::string& error) {
    std::string text;
    switch (const SettingsFileRead result = ReadSettingsFile(path, text, kServerIniMaxBytes)) {
        case SettingsFileRead::Read:
            break;
        case SettingsFileRead::Missing:
            return 0;
        // Not a file that could hold settings (a FIFO, a device, a folder): as if there were none.
        case SettingsFileRead::NotRegular:
            ReportRefusedSettingsFile(path, result, kServerIniMaxBytes);
            return 0;
        case SettingsFileRead::TooLarge:
            error = "server.ini tidak dapat dibaca atau lebih dari 8 KiB.";
            return 2;
        case SettingsFileRead::Unreadable:
            error = "server.ini tidak dapat dibaca.";
            return 2;
    }
    return ParseServerIni(text, settings, error) ? 1 : 2;
}

bool ApplyServerIniOverrides(const fs::path& path, CommandLineOptions& options) {
    std::string file;
    if (!ReadSettingsText(path, file)) return false;
    for (std::string_view line : SplitLines(file)) {
        std::string_view text = CutComment(line);
        if (text.empty()) continue;
        std::size_t eq = text.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = LowerAscii(StripBomAndTrim(text.substr(0, eq)));
        std::string value = StripBomAndTrim(text.substr(eq + 1));
        if (key == "host") {
            // A server already named is kept, so the first non-empty host wins over later lines
            // and later files.
            if (options.server.empty()) options.server = value;
        } else if (key == "map_host") {
            if (options.map_server.empty()) options.map_server = value;
        } else if ((key == "port" || key == "map_port") && !value.empty()) {
            int number = 0;
            if (!ParseLeadingInt32(value, number)) return false;
            (key == "port" ? options.port : options.map_port) = number;
        }
    }
    return !options.server.empty();
}

void LoadServerIniFromCandidates(CommandLineOptions& options) {
    // A server already present in the options means no candidate file is opened, so their ports
    // are not applied either.
    if (!options.server.empty()) return;
    for (int i = 0; i < 3; ++i) {
        if (ApplyServerIniOverrides(ConfigCandidate(i, "server.ini"), options)) return;
    }
}
