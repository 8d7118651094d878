#pragma once
#include <array>
#include <string_view>
// TEMPORARY until the texts table lands.
inline constexpr std::array<std::string_view, 22> kSampleUserListNames = {
    "Aaaaaaaa", "Bbbb",   "Ccccccc",   "Dddddddd",  "Eeeee", "Ffff",        "Ggggggggg", "Hhh",
    "Iiiiiii",  "Jjjjj",  "Kkkkkkkkk", "Lllllllll", "Mmmm",  "Nnnnnnnnnnn", "Oooooo",    "Pppp",
    "Qqqqqqq",  "Rrrrrr", "Ssssssss",  "Tttttt",    "Uuuuu", "Vvv",
};
