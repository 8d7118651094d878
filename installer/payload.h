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
#include "platform/file_names.h"
#include "platform/fs.h"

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
    std::string name;                  // as the record gives it
    std::vector<std::string> folders;  // below the install folder
    std::string leaf;
    std::filesystem::path destination;  // the whole path, for messages
    std::uint64_t data_offset = 0;
    std::uint64_t data_length = 0;
};

// An installer whose payload passed every check, held open so that its files can be written.
struct CheckedPayload {
    platform::Descriptor installer;
    InstallerPayload payload;
    std::filesystem::path install_folder;
    std::vector<PayloadFile> files;
};

// Why a set of payload names cannot all be installed.
enum class NameClashKind {
    None,
    Same,      // two names for one file (only where repeats are refused)
    Below,     // a name lies below the file of another (`a` and `a/b`, in either order)
    Reserved,  // a file where the install makes a folder of its own (`maps`)
};
struct NameClash {
    NameClashKind kind = NameClashKind::None;
    std::string name;   // the name refused
    std::string other;  // the entry it clashes with (Same, Below), or the install's own folder (Reserved)
};

// What two names for one file mean. The installer writes the records in order, so the later one's bytes stay;
// make-installer writes the payload, where a repeat is a packager's slip.
enum class RepeatedNames { LaterWins, Refused };

// The folder that an install makes itself for the client's map cache. A payload may put files in it (map cache
// files shipped with the game), but no file of that name.
inline constexpr std::string_view kMapsFolderName = "maps";

// The first clash among the names, compared as `system`'s folders compare them (Windows: in any letter case),
// element by element without "." and empty elements. Every name of a payload is a file, never the folder of another
// and never the install's own `maps`, so that a payload that passes installs whole. make-installer and the
// installer's check both ask this.
NameClash FindNameClash(const std::vector<std::string>& names, platform::TargetSystem system, RepeatedNames repeats);

// The installer's text for a clash that it refuses (in the player's language; empty for none and for Same).
std::string NameClashText(const NameClash& clash);

// A checked payload's first element of each name, compared as this system does: true when one is `name` (a file of
// that name, or a folder holding files).
bool PayloadHoldsTopLevel(const CheckedPayload& checked, std::string_view name, std::string* found = nullptr);

// Checks the installer's payload, writing nothing (the install folder need not exist yet): the footer and the
// index, the SHA-256 of the whole payload when the footer holds one (a payload made before installers carried it
// passes unchecked, as it always did), and every record's lengths and name. A name that is not valid UTF-8, holds a
// NUL, leaves the folder, cannot be kept on this system or clashes with another (FindNameClash) is refused; of two
// records for one file the later one's bytes stay.
bool CheckPayload(const std::filesystem::path& installer, const std::filesystem::path& install_folder,
                  CheckedPayload& checked, std::string& error);

// What a payload write made that was not there before, so that a failed install can take it back.
struct PayloadWriteLog {
    struct File {
        std::vector<std::string> folders;  // below the install folder
        std::string leaf;
    };
    std::vector<std::vector<std::string>> created_folders;  // in the order they were made
    std::vector<File> created_files;
    bool disk_full = false;  // the write failed for want of space
};

// Where a symbolic link (on Windows also a junction) stands in the way of an install: the install folder itself, a
// folder in it or a file in it.
enum class LinkPlace { InstallFolder, FolderInside, FileInside };

// The refusal to install through such a link, naming it and what the player can do about it.
std::string LinkInTheWayText(LinkPlace place, const std::string& path);

// Looks, before anything is written, along every path that an install of `checked` writes (the install folder, each
// folder and file of the payload, and the install's own `maps`) for what the write would refuse there: a link (told
// with LinkInTheWayText), a file where a folder goes or a folder where a file goes. False with the refusal for the
// first one met. Whatever is not there yet is nothing in the way. The install and its test mode both ask it, so that
// such a refusal never comes after the first file was replaced.
bool CheckNothingInTheWay(const CheckedPayload& checked, std::string& error);

// Writes every checked record below the install folder, which must exist and must not be a symbolic link. True
// when all were written. Each file goes through a private temporary file that replaces the destination only when
// complete, so a failed record leaves no half-written file; files of earlier records stay (UndoPayloadFiles takes
// back those the log names). Nothing is written through an existing symbolic link: one in the way fails the write
// with LinkInTheWayText. Executables (by the system's
// file-name table or their signature) get mode 0755, other files 0644. Each temporary file's name tells how many
// folders above it the write made, so that what an interrupted write leaves can be taken back whole
// (RemoveExtractionLeftovers). `progress` hears 0 first.
bool WritePayloadFiles(const CheckedPayload& checked, const ExtractProgress& progress, std::string& error,
                       PayloadWriteLog* log = nullptr);

// Removes the files, then the folders (when empty), that the log says the write made, newest first, never through a
// link. Files that the write replaced keep their new bytes.
void UndoPayloadFiles(const CheckedPayload& checked, const PayloadWriteLog& log);

// Bytes the payload's files take on the disk beyond what the files they replace take now (the largest replaced file
// counted twice: its new bytes are written before the old ones go), each file rounded up to whole 4 KiB blocks.
std::uint64_t PayloadSpaceNeeded(const CheckedPayload& checked);

// True for a temporary file that an extraction writes before its rename (".tavri-extract-", 16 hex digits and,
// when the write made its folder, "-" and the number of folders it made from there outwards): one that is still
// there belongs to a write that was interrupted.
bool IsExtractionLeftover(std::string_view name);

// Removes such leftovers (files and links, never what a link leads to) anywhere below the install folder, whichever
// payload left them, and the folders that an interrupted write made and that hold nothing else; a folder that was
// there before the write stays, empty or not. Never follows a symbolic link and never enters another file system
// or a mount point (bind mounts included; without the system's mount table only the install folder itself is
// looked through).
void RemoveExtractionLeftovers(const std::filesystem::path& install_folder);

// CheckPayload, RemoveExtractionLeftovers, then WritePayloadFiles.
bool ExtractPayload(const std::filesystem::path& installer, const std::filesystem::path& install_folder,
                    const ExtractProgress& progress, std::string& error);

// Reads and checks the footer and the index of an open installer file (used by ExtractPayload and the tools).
bool ReadPayloadHeader(int fd, InstallerPayload& payload, std::string& error);

// Share of `done` in `total`, 0 to 1000, without overflow for any 64-bit values.
unsigned PerMille(std::uint64_t done, std::uint64_t total);
