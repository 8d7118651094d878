#include "platform/desktop.h"

#include <windows.h>
// After windows.h:
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/fs.h"
#include "platform/windows/win32_text.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

bool HasControlCharacter(std::wstring_view text) {
    for (wchar_t c : text) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

fs::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    fs::path folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path) folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

// COM for the calling thread, released at the end of the scope when this call started it.
struct ComScope {
    HRESULT result;
    ComScope() : result(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope() {
        if (SUCCEEDED(result)) ::CoUninitialize();
    }
    // A thread that already runs COM in the other model can still use it.
    bool Usable() const { return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE; }
};

template <typename Interface>
struct ComPtr {
    Interface* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    Interface** operator&() { return &p; }
    Interface* operator->() const { return p; }
};

bool IsIconFile(const fs::path& path) {
    std::wstring extension = path.extension().native();
    for (wchar_t& c : extension) c = static_cast<wchar_t>(::towlower(c));
    return extension == L".ico" || extension == L".exe" || extension == L".dll";
}

// One folder chooser: the system's dialog runs modally on a thread of its own, so that our window keeps drawing.
struct ChooserRun {
    std::thread thread;
    std::atomic<DWORD> thread_id{0};
    std::atomic<int> state{0};  // 0 running, 1 chosen, 2 cancelled
    std::string chosen;         // written before state becomes 1
};

std::mutex g_chooser_mutex;
std::map<int, std::unique_ptr<ChooserRun>> g_choosers;
int g_next_chooser = 1;

void RunChooser(ChooserRun& run, std::wstring start_folder, std::wstring title) {
    run.thread_id = ::GetCurrentThreadId();
    ComScope com;
    ComPtr<IFileOpenDialog> dialog;
    bool chosen = false;
    if (com.Usable() && SUCCEEDED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                                     IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog)))) {
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
        if (!title.empty()) dialog->SetTitle(title.c_str());
        ComPtr<IShellItem> start;
        if (!start_folder.empty() &&
            SUCCEEDED(::SHCreateItemFromParsingName(start_folder.c_str(), nullptr, IID_IShellItem,
                                                    reinterpret_cast<void**>(&start)))) {
            dialog->SetFolder(start.p);
        }
        ComPtr<IShellItem> result;
        PWSTR path = nullptr;
        if (SUCCEEDED(dialog->Show(nullptr)) && SUCCEEDED(dialog->GetResult(&result)) &&
            SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
            run.chosen = win32::Narrow(path);
            chosen = !run.chosen.empty();
        }
        ::CoTaskMemFree(path);
    }
    run.state = chosen ? 1 : 2;
}

BOOL CALLBACK CloseThreadWindow(HWND window, LPARAM) {
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

fs::path ShellFolderPath(ShellFolder folder) {
    switch (folder) {
        case ShellFolder::Desktop:
            return KnownFolder(FOLDERID_Desktop);
        case ShellFolder::ApplicationsMenu:
            return KnownFolder(FOLDERID_Programs);
        case ShellFolder::LocalAppData:
            return PathFromText(PerUserDataRoot());
    }
    return {};
}

std::string ShortcutFileName(std::string_view name) {
    return std::string(name) + ".lnk";
}

std::string QuoteCommandArgument(std::string_view argument) {
    return win32::Narrow(win32::QuoteArgument(win32::Widen(argument)));
}

std::string QuoteDesktopExecArgument(std::string_view argument) {
    // Shell links keep their arguments apart from the program; a command line is what such a text stands for.
    return QuoteCommandArgument(argument);
}

bool CreateShortcut(const fs::path& link, const Shortcut& shortcut, std::string* error) {
    const std::wstring name = win32::Widen(shortcut.name);
    const std::wstring description = win32::Widen(shortcut.description);
    for (std::wstring_view text :
         {std::wstring_view(shortcut.target.native()), std::wstring_view(shortcut.working_folder.native()),
          std::wstring_view(shortcut.icon.native()), std::wstring_view(name), std::wstring_view(description)}) {
        if (HasControlCharacter(text)) {
            SetError(error, "a shortcut cannot hold a control character: " + win32::Narrow(text));
            return false;
        }
    }
    ComScope com;
    if (!com.Usable()) {
        SetError(error, "COM cannot start");
        return false;
    }
    ComPtr<IShellLinkW> shell_link;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&shell_link));
    if (FAILED(hr)) {
        SetError(error, "cannot make a shell link: " + win32::ErrorText(static_cast<DWORD>(hr)));
        return false;
    }
    shell_link->SetPath(shortcut.target.c_str());
    if (!shortcut.working_folder.empty()) shell_link->SetWorkingDirectory(shortcut.working_folder.c_str());
    if (!description.empty()) shell_link->SetDescription(description.c_str());
    // A link's icon comes from an icon, program or library file; any other picture gives way to the target's own.
    const fs::path& icon = !shortcut.icon.empty() && IsIconFile(shortcut.icon) ? shortcut.icon : shortcut.target;
    shell_link->SetIconLocation(icon.c_str(), 0);
    ComPtr<IPersistFile> file;
    hr = shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    // Saved beside the link under another name first, then moved over it: the old link is never half-replaced.
    fs::path temp = link;
    temp += L".tmp-" + std::to_wstring(::GetCurrentProcessId());
    if (SUCCEEDED(hr)) hr = file->Save(temp.c_str(), TRUE);
    if (FAILED(hr)) {
        ::DeleteFileW(temp.c_str());
        SetError(error, "cannot save " + PathText(link) + ": " + win32::ErrorText(static_cast<DWORD>(hr)));
        return false;
    }
    if (!RenameFile(temp, link)) {
        ::DeleteFileW(temp.c_str());
        SetError(error, "cannot replace " + PathText(link) + ": " + win32::ErrorText(::GetLastError()));
        return false;
    }
    return true;
}

bool ReadShortcut(const fs::path& link, Shortcut& shortcut, std::string* error) {
    ComScope com;
    if (!com.Usable()) {
        SetError(error, "COM cannot start");
        return false;
    }
    ComPtr<IShellLinkW> shell_link;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&shell_link));
    ComPtr<IPersistFile> file;
    if (SUCCEEDED(hr)) hr = shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) hr = file->Load(link.c_str(), STGM_READ);
    if (FAILED(hr)) {
        SetError(error, "cannot read " + PathText(link) + ": " + win32::ErrorText(static_cast<DWORD>(hr)));
        return false;
    }
    // The target as the link stores it: no search for a moved target, no short names. Its item list names it in
    // UTF-16 whatever its letters; the plain path that a link also keeps may have passed through the code page (Wine
    // writes and reads it so: "D:\??\..." for a folder in letters outside it), and counts only for a link without
    // such a list. Every buffer holds the longest path there is; each text ends at its first zero.
    std::wstring target(32768, L'\0');
    PIDLIST_ABSOLUTE items = nullptr;
    const bool listed =
        SUCCEEDED(shell_link->GetIDList(&items)) && items != nullptr &&
        ::SHGetPathFromIDListEx(items, target.data(), static_cast<DWORD>(target.size()), GPFIDL_DEFAULT);
    ::CoTaskMemFree(items);
    if (!listed) {
        target.assign(target.size(), L'\0');
        hr = shell_link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, SLGP_RAWPATH);
        if (hr != S_OK) target.clear();
    }
    target.resize(std::min(target.find(L'\0'), target.size()));
    std::wstring folder(32768, L'\0');
    hr = shell_link->GetWorkingDirectory(folder.data(), static_cast<int>(folder.size()));
    folder.resize(SUCCEEDED(hr) ? std::min(folder.find(L'\0'), folder.size()) : 0);
    if (target.empty()) {
        SetError(error, "no program to start in the shortcut " + PathText(link));
        return false;
    }
    shortcut = {};
    shortcut.target = target;
    shortcut.working_folder = folder;
    return true;
}

bool IsFolderChooserAvailable() {
    return true;
}

bool StartFolderChooser(const fs::path& start_folder, std::string_view title, FolderChooser& chooser,
                        std::string* error) {
    auto run = std::make_unique<ChooserRun>();
    ChooserRun& started = *run;
    try {
        started.thread = std::thread(RunChooser, std::ref(started), start_folder.native(), win32::Widen(title));
    } catch (const std::system_error& e) {
        SetError(error, std::string("cannot start the folder chooser: ") + e.what());
        return false;
    }
    std::lock_guard lock(g_chooser_mutex);
    chooser.pid = g_next_chooser++;
    chooser.output_fd = -1;
    chooser.output.clear();
    g_choosers[chooser.pid] = std::move(run);
    return true;
}

FolderChooserState PollFolderChooser(FolderChooser& chooser, std::string& chosen) {
    if (chooser.pid <= 0) return FolderChooserState::Cancelled;
    std::unique_ptr<ChooserRun> run;
    {
        std::lock_guard lock(g_chooser_mutex);
        auto it = g_choosers.find(chooser.pid);
        if (it == g_choosers.end()) {
            chooser.pid = -1;
            return FolderChooserState::Cancelled;
        }
        if (it->second->state == 0) return FolderChooserState::Running;
        run = std::move(it->second);
        g_choosers.erase(it);
    }
    run->thread.join();
    chooser.pid = -1;
    if (run->state != 1) return FolderChooserState::Cancelled;
    chosen = run->chosen;
    return FolderChooserState::Chosen;
}

void CloseFolderChooser(FolderChooser& chooser) {
    std::unique_ptr<ChooserRun> run;
    {
        std::lock_guard lock(g_chooser_mutex);
        auto it = g_choosers.find(chooser.pid);
        if (it != g_choosers.end()) {
            run = std::move(it->second);
            g_choosers.erase(it);
        }
    }
    chooser.pid = -1;
    chooser.output.clear();
    if (!run) return;
    // The dialog belongs to its own thread: asked to close there, it ends its modal loop as a cancel.
    while (run->state == 0) {
        if (DWORD id = run->thread_id) ::EnumThreadWindows(id, CloseThreadWindow, 0);
        ::Sleep(20);
    }
    run->thread.join();
}

}  // namespace platform
