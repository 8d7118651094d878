// The game's files, appended to the installer's own executable, and their extraction below the install folder.
//
// Layout (little-endian): at the payload offset a PayloadIndex, then the PayloadRecords back to back; the last
// 24 bytes of the file are the PayloadFooter. With the footer magic "TVCEND01" payload offset + payload size + 24
// is the file's size. With "TVCEND02" the 32 bytes before the footer are the SHA-256 of the payload (index and
// records), and payload offset + payload size + 32 + 24 is the file's size. A payload is read the same either way;
// the digest only lets a damaged one (a download cut or changed on its way) be refused before anything is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto.h"

inline constexpr std::string_view kPayloadFooterMagic = "TVCEND01";
inline constexpr std::string_view kPayloadDigestFooterMagic = "TVCEND02";
inline constexpr std::uint64_t kPayloadDigestSize = 32;
inline constexpr std::string_view kPayloadIndexMagic = "TVCPAY01";
inline constexpr std::uint64_t kPayloadFooterSize = 24;
inline constexpr std::uint64_t kPayloadIndexSize = 16;
inline constexpr std::uint64_t kPayloadRecordHeaderSize = 10;
inline constexpr std::uint32_t kPayloadFormatVersion = 1;
inline constexpr std::uint32_t kPayloadMaxRecords = 1000;
inline constexpr std::uint16_t kPayloadMaxNameLength = 1024;
inline constexpr std::uint64_t kPayloadMaxDataLength = 2147483648ull;
// Data is copied through one buffer of this size, so memory use does not grow with the payload.
inline constexpr std::size_t kPayloadCopyChunk = 1 << 20;

struct PayloadFooter {
    std::uint64_t payload_offset = 0;  // file position of the index
    std::uint64_t payload_size = 0;    // bytes from the index up to the digest or, without one, the footer
    bool has_digest = false;
    platform::Sha256Digest digest{};  // of the payload_size bytes at payload_offset
};

struct PayloadIndex {
    std::uint32_t version = 0;
    std::uint32_t record_count = 0;
};

struct PayloadRecord {
    std::uint16_t name_length = 0;
    std::uint64_t data_length = 0;
    std::string name;  // UTF-8, "/" or "\" between folders
};

struct InstallerPayload {
    std::uint64_t file_size = 0;
    PayloadFooter footer;
    PayloadIndex index;
};

// Receives the share of the payload written so far, 0 to 1000.
using ExtractProgress = std::function<void(unsigned per_mille)>;

// One record of a checked payload: where its data lies in the installer and where it goes.
struct PayloadFile {
    std::vector<std::string> folders;  // below the install folder
    std::string leaf;
    std::filesystem::path destination;  // the whole path, for messages
    std::uint64_t data_offset = 0;
    std::uint64_t data_length = 0;
};

// An installer whose payload passed every check, held open so that its files can be written.
struct CheckedPayload {
    int fd = -1;
    InstallerPayload payload;
    std::filesystem::path install_folder;
    std::vector<PayloadFile> files;

    CheckedPayload() = default;
    CheckedPayload(const CheckedPayload&) = delete;
    CheckedPayload& operator=(const CheckedPayload&) = delete;
    ~CheckedPayload();
};

// Checks the installer's payload, writing nothing (the install folder need not exist yet): the footer and the
// index, the SHA-256 of the whole payload when the footer holds one (a payload made before installers carried it
// passes unchecked, as it always did), and every record's lengths and name. A name that is not valid UTF-8, holds a
// NUL, leaves the folder or cannot be kept on this system is refused.
bool CheckPayload(const std::filesystem::path& installer, const std::filesystem::path& install_folder,
                  CheckedPayload& checked, std::string& error);

// Writes every checked record below the install folder, which must exist and must not be a symbolic link. True
// when all were written. Each file goes through a private temporary file that replaces the destination only when
// complete, so a failed record leaves no half-written file; files of earlier records stay. Nothing is written
// through an existing symbolic link. Executables (by the system's file-name table or their signature) get mode
// 0755, other files 0644. `progress` hears 0 first.
bool WritePayloadFiles(const CheckedPayload& checked, const ExtractProgress& progress, std::string& error);

// CheckPayload, then WritePayloadFiles.
bool ExtractPayload(const std::filesystem::path& installer, const std::filesystem::path& install_folder,
                    const ExtractProgress& progress, std::string& error);

// Reads and checks the footer and the index of an open installer file (used by ExtractPayload and the tools).
bool ReadPayloadHeader(int fd, InstallerPayload& payload, std::string& error);

// Share of `done` in `total`, 0 to 1000, without overflow for any 64-bit values.
unsigned PerMille(std::uint64_t done, std::uint64_t total);
