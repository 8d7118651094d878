/*
 * Checks everything first, then streams stub, index, records and footer through one Output, whose
 * running byte count supplies the offsets the footer stores. The SHA-256 is attached to that
 * Output after the stub and detached before the footer, so it covers exactly the payload. Later
 * steps are skipped once one fails, and all failures after the temporary file exists meet at a
 * single cleanup at the end.
 */
#include "installer/payload_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/byte_order.h"
#include "common/safe_path.h"
#include "common/utf8.h"
#include "installer/payload.h"
#include "platform/crypto.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

// The one path to the temporary file: bytes are hashed and counted only after they were written,
// so count and digest describe the same data.
struct Output {
    platform::Descriptor file;
    std::uint64_t written = 0;
    platform::Sha256* digest = nullptr;  // takes every byte while the payload is written
    bool Write(const void* data, std::size_t size) {
        if (!platform::WriteAll(file.fd, data, size)) return false;
        if (digest) digest->Update(data, size);
        written += size;
        return true;
    }
};

// Copies a whole file; `size` receives the number of bytes copied.
bool CopyFrom(const fs::path& source, Output& out, std::vector<char>& buffer, std::uint64_t& size) {
    platform::Descriptor file = platform::OpenForReading(source);
    if (file.fd < 0) return false;
    size = 0;
    bool ok = true;
    for (;;) {
        const std::int64_t n = platform::ReadSome(file.fd, buffer.data(), buffer.size());
        // A negative count is a read error, zero the end of the file; both end the loop, but only
        // the error makes the result false.
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!(ok = out.Write(buffer.data(), static_cast<std::size_t>(n)))) break;
        size += static_cast<std::uint64_t>(n);
    }
    return ok;
}

// The system whose installer the stub is (by its first bytes); this one when they tell none.
platform::TargetSystem StubSystem(const fs::path& stub) {
    char head[4] = {};
    std::uint64_t size = 0;
    const platform::Descriptor file = platform::OpenForReading(stub, &size);
    platform::TargetSystem system = platform::ThisSystem();
    if (file.fd < 0) return system;
    // A stub shorter than four bytes is read only as far as it goes: with size 2, two bytes are
    // asked for and judged.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof head));
    if (platform::ReadAt(file.fd, 0, head, wanted)) platform::ExecutableSystemOf(head, wanted, system);
    return system;
}

// The clash in English, for the packager.
std::string ClashReason(const NameClash& clash) {
    switch (clash.kind) {
        case NameClashKind::None:
            break;
        case NameClashKind::Same:
            return clash.name + " names the same file as " + clash.other;
        case NameClashKind::Below:
            return clash.name + " lies below the file " + clash.other;
        case NameClashKind::Reserved:
            return clash.name + " is a file where the install makes its " + clash.other + " folder for the map cache";
    }
    return {};
}

bool SourceSize(const PayloadEntry& entry, std::uint64_t& size) {
    if (entry.source.empty()) {
        size = entry.bytes.size();
        return true;
    }
    // Opening the file also proves that it can be read, which a plain size query would not.
    return platform::OpenForReading(entry.source, &size).fd >= 0;
}

}  // namespace

bool WriteInstaller(const fs::path& stub, const std::vector<PayloadEntry>& entries, const fs::path& output,
                    std::string& error) {
    if (entries.empty() || entries.size() > kPayloadMaxRecords) {
        error = "a payload holds 1 to " + std::to_string(kPayloadMaxRecords) + " files";
        return false;
    }
    for (const PayloadEntry& entry : entries) {
        std::uint64_t size = 0;
        if (entry.name.empty() || entry.name.size() > kPayloadMaxNameLength || !IsValidUtf8(entry.name) ||
            !IsSafeRelativePath(entry.name) || !IsStorablePath(entry.name)) {
            error = "payload name not allowed: " + entry.name;
            return false;
        }
        // Measured here so that an unreadable or oversized source is refused before a temporary
        // file exists; the size is taken again when the record is written.
        if (!SourceSize(entry, size)) {
            error = "cannot read " + platform::PathText(entry.source);
            return false;
        }
        if (size > kPayloadMaxDataLength) {
            error = entry.name + " is larger than a payload record may be";
            return false;
        }
    }
    // The installer refuses a payload whose names clash, so none is ever written; a name given twice is a slip
    // (the installer would keep the later file only).
    std::vector<std::string> names;
    for (const PayloadEntry& entry : entries) names.push_back(entry.name);
    if (const NameClash clash = FindNameClash(names, StubSystem(stub), RepeatedNames::Refused);
        clash.kind != NameClashKind::None) {
        error = ClashReason(clash);
        return false;
    }

    fs::path folder = output.parent_path();
    // A bare file name such as "setup.bin" has no parent path, so the current folder stands in.
    // The temporary file must share the output's folder for the final rename to stay within one
    // file system.
    if (folder.empty()) folder = ".";
    fs::path temp;
    Output out;
    out.file = platform::MakePrivateTempFile(folder, ".tavri-installer-", temp);
    if (out.file.fd < 0) {
        error = "cannot create a file in " + platform::PathText(folder) + ": " + std::strerror(errno);
        return false;
    }
    std::vector<char> buffer(kPayloadCopyChunk);
    bool ok = true;
    std::uint64_t stub_size = 0;
    if (!CopyFrom(stub, out, buffer, stub_size)) {
        error = "cannot copy the installer " + platform::PathText(stub);
        ok = false;
    }
    // Taken after the stub and before the index: for a stub of 1000 bytes the payload starts at
    // offset 1000.
    const std::uint64_t payload_offset = out.written;
    platform::Sha256 digest;
    out.digest = &digest;
    if (ok) {
        std::vector<std::uint8_t> index(kPayloadIndexMagic.begin(), kPayloadIndexMagic.end());
        AppendLe32(index, kPayloadFormatVersion);
        AppendLe32(index, static_cast<std::uint32_t>(entries.size()));
        ok = out.Write(index.data(), index.size());
    }
    for (const PayloadEntry& entry : entries) {
        if (!ok) break;
        std::uint64_t size = 0;
        SourceSize(entry, size);
        std::vector<std::uint8_t> header;
        // The name length is stored in two bytes, so kPayloadMaxNameLength must not exceed 65535.
        // A record for "a.txt" holding 3 bytes takes 2 + 8 + 5 + 3 = 18 bytes.
        AppendLe16(header, static_cast<std::uint16_t>(entry.name.size()));
        AppendLe64(header, size);
        header.insert(header.end(), entry.name.begin(), entry.name.end());
        ok = out.Write(header.data(), header.size());
        if (ok && entry.source.empty()) {
            ok = out.Write(entry.bytes.data(), entry.bytes.size());
        } else if (ok) {
            std::uint64_t copied = 0;
            // A source that changed size while it was copied would break the record's length.
            ok = CopyFrom(entry.source, out, buffer, copied) && copied == size;
        }
        if (!ok) error = "cannot write the payload record " + entry.name;
    }
    if (ok) {
        // The payload's SHA-256, then the footer that announces it.
        out.digest = nullptr;
        // Must be computed before the footer is written, because that write raises the count too.
        const std::uint64_t payload_size = out.written - payload_offset;
        const platform::Sha256Digest sum = digest.Finish();
        std::vector<std::uint8_t> footer(sum.begin(), sum.end());
        footer.insert(footer.end(), kPayloadDigestFooterMagic.begin(), kPayloadDigestFooterMagic.end());
        AppendLe64(footer, payload_offset);
        AppendLe64(footer, payload_size);
        ok = out.Write(footer.data(), footer.size());
        if (!ok) error = "cannot write the payload footer";
    }
    ok = ok && platform::SetFileMode(out.file.fd, 0755) && platform::SyncDescriptor(out.file.fd);
    // Closed on failure as well, and before the rename; a close that fails counts as a failed
    // write, so the old output stays.
    if (!platform::CloseDescriptor(out.file)) ok = false;
    if (ok && !platform::RenameFile(temp, output)) {
        error = "cannot replace " + platform::PathText(output) + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        // Failures of the index, mode, sync or close set no text of their own and get this general
        // one.
        if (error.empty()) error = "cannot write " + platform::PathText(output);
        platform::RemoveFile(temp);
    }
    return ok;
}
