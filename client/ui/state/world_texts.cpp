#include "client/ui/state/world_texts.h"

#include <cstddef>

const std::array<std::string_view, 3> kNationNames = {"Arunika", "Wirabumi", "Nusakara"};

const std::array<std::string_view, 4> kTotemNames = {"Burung Api", "Macan Putih", "Kura-kura Hitam", "Naga Biru"};

const std::array<std::string_view, 2> kNationDescriptions = {
    "Arunika adalah kerajaan yang lebih kecil, namun padat penduduk dan kuat. Kota-kotanya besar dan ramai, dan "
    "hidup di sana berjalan cepat, penuh pertempuran dan petualangan.",
    "Wirabumi adalah kerajaan yang lebih luas dan kaya akan sumber daya alam. Hidup di kota-kotanya yang tenang "
    "dan sederhana berjalan damai, dan banyak tempat menunggu untuk dijelajahi.",
};

const std::array<std::string_view, 4> kTotemDescriptions = {
    "Burung Api, burung ajaib yang menyala, adalah totem sihir. Ia menguasai keadaan di sekitarnya dan memberi "
    "kerusakan besar dari kejauhan.",
    "Macan Putih yang agung adalah totem siluman, kecerdikan dan kecepatan. Ia melemahkan musuhnya dengan kekuatan "
    "dan sihir cahaya.",
    "Kura-kura Hitam yang mistis adalah totem perlindungan dan penyembuhan, yang hampir tidak dapat mati.",
    "Naga Biru yang perkasa adalah totem kekuatan, tenaga dan pertempuran. Ia menyerang banyak musuh sekaligus.",
};

const std::array<std::string_view, 22> kSampleUserListNames = {
    "Pramudya", "Dewi",   "Anggara",   "Wiranata",  "Galih", "Raka",        "Sekartaji", "Ayu",
    "Purnama",  "Citra",  "Jayakarta", "Gandawati", "Joko",  "Suryadinata", "Rangga",    "Nala",
    "Handoko",  "Melati", "Larasati",  "Danang",    "Putri", "Adi"};

const std::array<std::string_view, 3> kSampleTownNames = {"Karangsari", "Tanjungwangi", "Batuputih"};
const std::string_view kSampleCampName = "Perkemahan Rimba";
const std::string_view kSampleProvinceName = "Tanah Seberang";

const std::string_view kMixIngredientLeftText = "Bahan dikeluarkan dari campuran karena tidak lagi ada di slotnya: ";

const std::array<std::string_view, 6> kMarketSampleSellers = {"Laras", "Damar", "Wulan", "Gilang", "Bagas", "Bayu"};

namespace {

// The text of `number`, the first entry belonging to `first`.
template <std::size_t N>
std::string_view TextAt(const std::array<std::string_view, N>& texts, std::int32_t number, std::int32_t first) {
    if (number < first || static_cast<std::size_t>(number - first) >= N) return {};
    return texts[static_cast<std::size_t>(number - first)];
}

}  // namespace

std::string_view GetNationName(std::int32_t nation) {
    return TextAt(kNationNames, nation, 1);
}

std::string_view GetTotemName(std::int32_t totem) {
    return TextAt(kTotemNames, totem, 0);
}

std::string_view GetNationDescription(std::int32_t nation) {
    return TextAt(kNationDescriptions, nation, 1);
}

std::string_view GetTotemDescription(std::int32_t totem) {
    return TextAt(kTotemDescriptions, totem, 0);
}

const std::string_view kEmoteCodeMismatchText = " tidak sesuai dengan kode ekspresi server.";

const std::string_view kNpcInputWithoutFooterRefusedText =
    "paket input NPC 0x2F tanpa footer penutup ditolak, padahal server boleh mengirimnya tanpa footer.";
const std::string_view kNpcInputNotOpenedText = "paket input NPC 0x2F keluarga 3 tidak membuka kotak jawaban.";
const std::string_view kNpcInputAnswerWrongText =
    "jawaban 0x39 untuk paket input NPC 0x2F keluarga 3 tidak sama dengan yang diharapkan server.";
const std::string_view kLongBuyListRefusedText =
    "paket daftar beli 0x2F dengan tampilan NPC panjang ditolak, padahal server mengirimnya begitu.";
const std::string_view kBuyAnswerMismatchText =
    "alur daftar beli 0x2F/0x39 tidak sama dengan yang dikirim dan diharapkan server.";
const std::string_view kSellAnswerMismatchText =
    "alur daftar jual 0x2F/0x39 tidak sama dengan yang dikirim dan diharapkan server.";

const std::string_view kRegionRequestMismatchText =
    "permintaan region 0x05 tidak cocok dengan permintaan region map yang dibaca server.";

const std::string_view kStatusTotemNotSetText = "blok atribut status 0x08 tidak memasang totem ";
