// The modal dialogs of the game screen (at most one open at a time) and the commands of their buttons.
#pragma once

#include <cstdint>

enum class DialogKind : std::uint32_t {
    None = 0,
    BoardList = 1,
    PostList = 2,
    PostView = 3,
    PostEditor = 4,
    MailList = 5,
    MailView = 6,
    MailEditor = 7,
    BoardPage = 8,
    UserList = 9,
    NpcMenu = 10,
    NpcText = 11,
    NpcInput = 12,
    MerchantBuy = 13,
    MerchantSell = 14,
    PopupText = 15,
    PaperText = 16,
    Exchange = 17,
    ExchangeItemPicker = 18,
    ExchangeAmount = 19,
    ItemMix = 20,
    MixItemPicker = 21,
    MixAmount = 22,
    FriendList = 23,
    SoundSettings = 24,
    Options = 25,
    ExtraOptions = 26,
    SpellMacros = 27,
    WordMacros = 28,
    ProfileText = 29,
    WorldMap = 30,
};

inline constexpr std::uint32_t kLastDialogKind = 30;

// Families of kinds are contiguous, so the interface asks for them as ranges.
constexpr bool IsDialogKindIn(DialogKind kind, DialogKind first, DialogKind last) {
    return static_cast<std::uint32_t>(kind) >= static_cast<std::uint32_t>(first) &&
           static_cast<std::uint32_t>(kind) <= static_cast<std::uint32_t>(last);
}

enum class DialogCommand : std::uint32_t {
    None = 0,
    Close = 1,
    Open = 2,
    Write = 3,
    List = 4,
    Mark = 5,
    Delete = 6,
    Previous = 7,
    Next = 8,
    Reply = 9,
    Add = 10,
    Ok = 11,
    Cancel = 12,
};
