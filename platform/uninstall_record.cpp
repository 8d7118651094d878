// The uninstall record's checks, the same on every system.
#include "platform/uninstall_record.h"

#include <string_view>

#include "platform/backend.h"

namespace platform {

// Only one trailing CR goes, so "1.0.12\r" gives "1.0.12", while "1.0.12\r\r", "1.1-beta" and an
// empty text give the default.
std::string RecordDisplayVersion(std::string_view release) {
    constexpr std::size_t kMaxLength = 32;
    if (!release.empty() && release.back() == '\r') release.remove_suffix(1);
    if (release.empty() || release.size() > kMaxLength) return std::string(kDefaultRecordVersion);
    for (char c : release) {
        if (!(c == '.' || (c >= '0' && c <= '9'))) return std::string(kDefaultRecordVersion);
    }
    return std::string(release);
}

// Stops at the first bad character and names its value in `error`. The cast to unsigned keeps
// UTF-8 bytes from 0x80 up out of the control range; a tab counts as one.
bool backend::CheckUninstallRecordTexts(const UninstallRecord& record, std::string* error) {
    for (const auto& [name, value] : kUninstallRecordTexts) {
        for (char c : record.*value) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                if (error) *error = std::string("uninstall record value ") + name + " holds a control character";
                return false;
            }
        }
    }
    return true;
}

}  // namespace platform
