// The window's artwork, drawn here as text: one character a pixel, coloured
// through the legend below. Image1 is the badge at the window's top-left corner
// (the ship over the name, on black); the icon is the ship alone on a
// transparent ground. The installed icon files are made from the same rows.
#include "platform/artwork.h"

namespace {

// One legend entry, searched for by Paint. The search runs in table order and stops at the first
// match, so a second entry with the same Key would have no effect. Keys are case-sensitive.
struct Ink {
    // Must not be '.', because Paint answers that character with the ground colour before it looks
    // at the legend.
    char Key;
    // Alpha in the top byte, then red, green and blue: 0xFFE02030 is alpha FF, red E0, green 20,
    // blue 30. Every ink in the legend has alpha FF, so only the ground can be transparent.
    uint32_t Argb;
};

// '.' is the ground: black in Image1, transparent in the icon.
constexpr Ink Legend[] = {
    {'K', 0xFF000000u},  // outline
    {'W', 0xFFFFFFFFu},  // white
    {'S', 0xFFC0C8D8u},  // silver hull
    {'G', 0xFF707888u},  // grey shading
    {'C', 0xFF40D0F0u},  // cyan canopy
    {'B', 0xFF2060D0u},  // blue
    {'N', 0xFF102060u},  // navy shadow
    {'Y', 0xFFFFE040u},  // yellow
    {'O', 0xFFFF8020u},  // orange
    {'R', 0xFFE02030u},  // red
};

// clang-format off
constexpr const char* Image1Art[Image1Height] = {
    "..................................................................................................",
    "...BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB...",
    "..B............................................................................................B..",
    ".B..............................................KK..............................................B.",
    ".B.............................................KWWK...................G.........................B.",
    ".B.......................G.....................KWWK.............................................B.",
    ".B............................................KSWWSK............................................B.",
    ".B......W.....................................KSWWSK............................................B.",
    ".B...........................................KGSWWSGK...........................................B.",
    ".B...........................................KGCCCCGK...............................W...........B.",
    ".B..........................................KGCWCCCCGK..........................................B.",
    ".B..........................................KGCCCCCCGK..........................................B.",
    ".B..........................................KGBCCCCBGK..........................................B.",
    ".B.........................................KGSBBBBBBSGK.........................................B.",
    ".B.................................K.......KGSSSSSSSSGK.......K.................................B.",
    ".B..................S.............KRK.....KGSSSSSSSSSSGK.....KRK................................B.",
    ".B................................KSK....KGSSSSSSSSSSSSGK....KSK................................B.",
    ".B................................KSK...KBGSSSSSRRSSSSSGBK...KSK................................B.",
    ".B................................KSK..KBBGSSSSRRRRSSSSGBBK..KSK................................B.",
    ".B................................KSK.KBBGSSSSRRSSRRSSSSGBBK.KSK................................B.",
    ".B................................KSKKBBGSSSSRRSSSSRRSSSSGBBKKSK..........S.....................B.",
    ".B................................KSSBBGSSSSSSSSSSSSSSSSSSGBBSSK................................B.",
    ".B................................KSSBGGSSSSSSSSSSSSSSSSSSGGBSSK................................B.",
    ".B................................KSSGGGGSSSSSSSSSSSSSSSSGGGGSSK................................B.",
    ".B................................KSGGKKKGGSSSSSSSSSSSSGGKKKGGSK................................B.",
    ".B................................KGGK...KGGGGSSSSSSGGGGK...KGGK................................B.",
    ".B................................KGK.....KGKKGGKKGGKKGK.....KGK.........................G......B.",
    ".B...........G.....................K.......KOYYKKKKYYOK.......K.................................B.",
    ".B.........................................KOYWK..KWYOK.........................................B.",
    ".B..........................................KOYK..KYOK..........................................B.",
    ".B..........................................KOYK..KYOK..........................................B.",
    ".B...............G...........................KO....OK...........................W...............B.",
    ".B..............................................................................................B.",
    ".B..............................................................................................B.",
    ".B..............................................................................................B.",
    ".B..............................................................................................B.",
    ".B...........YYYYYY.....YY......YY.....YYYYYY.....YYYYYYYY.......YYYYYY.....YY......YY..........B.",
    ".B...........YYYYYYN....YYN.....YYN....YYYYYYN....YYYYYYYYN......YYYYYYN....YYN.....YYN.........B.",
    ".B.........YY.NNNNNYY...YYN.....YYN..YY.NNNNNYY...YYNNNNNNYY......NYYNNN....YYN.....YYN.........B.",
    ".B.........YYN.....YYN..YYN.....YYN..YYN.....YYN..YYN.....YYN......YYN......YYN.....YYN.........B.",
    ".B.......S.YYN.....YYN..YYN.....YYN..YYN.....YYN..YYN.....YYN......YYN.......NYY..YY.NN.........B.",
    ".B.........OON.....OON..OON.....OON..OON.....OON..OON.....OON......OON........OON.OON...........B.",
    ".B.........OON.....OON..OON.....OON..OON.....OON..OOOOOOOO.NN......OON.........NOO.NN...........B.",
    ".B.........OON.....OON..OON.....OON..OON.....OON..OOOOOOOON........OON..........OON.............B.",
    ".B.........OON.OO..OON..OON.....OON..OON.....OON..OONNOONNN........OON........OO.NOO............B.",
    ".B.........OON.OON.OON..OON.....OON..OON.....OON..OON.OON..........OON........OON.OON...........B.",
    ".B.........RRN..NRR.NN..RRN.....RRN..RRN.....RRN..RRN..NRR.........RRN......RR.NN..NRR..........B.",
    ".B.........RRN...RRN....RRN.....RRN..RRN.....RRN..RRN...RRN........RRN......RRN.....RRN....G....B.",
    ".B..........NRRRR.NRR....NRRRRRR.NN...NRRRRRR.NN..RRN....NRR.....RRRRRR.....RRN.....RRN.........B.",
    ".B...........RRRRN.RRN....RRRRRRN......RRRRRRN....RRN.....RRN....RRRRRRN....RRN.....RRN.........B.",
    ".B....G.......NNNN..NN.....NNNNNN.......NNNNNN.....NN......NN.....NNNNNN.....NN......NN.........B.",
    ".B..............................................................................................B.",
    ".B..............................................................................................B.",
    ".B..............................................................................................B.",
    ".B................BBBBBBBBCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCBBBBBBBB................B.",
    ".B............................BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB............................B.",
    ".B..............................................................................................B.",
    ".B......................................................................................S.......B.",
    ".B........W.....................................................................................B.",
    ".B..............................................................................................B.",
    "..B............................................................................................B..",
    "...BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB...",
    "..................................................................................................",
};

// The same ship as in Image1Art, in its own set of strings, so a change to the ship has to be made
// in both. The icon's row 2, column 15 is Image1's row 3, column 48: one row down and 33 columns
// to the right.
constexpr const char* IconArt[IconSize] = {
    "................................",
    "................................",
    "...............KK...............",
    "..............KWWK..............",
    "..............KWWK..............",
    ".............KSWWSK.............",
    ".............KSWWSK.............",
    "............KGSWWSGK............",
    "............KGCCCCGK............",
    "...........KGCWCCCCGK...........",
    "...........KGCCCCCCGK...........",
    "...........KGBCCCCBGK...........",
    "..........KGSBBBBBBSGK..........",
    "..K.......KGSSSSSSSSGK.......K..",
    ".KRK.....KGSSSSSSSSSSGK.....KRK.",
    ".KSK....KGSSSSSSSSSSSSGK....KSK.",
    ".KSK...KBGSSSSSRRSSSSSGBK...KSK.",
    ".KSK..KBBGSSSSRRRRSSSSGBBK..KSK.",
    ".KSK.KBBGSSSSRRSSRRSSSSGBBK.KSK.",
    ".KSKKBBGSSSSRRSSSSRRSSSSGBBKKSK.",
    ".KSSBBGSSSSSSSSSSSSSSSSSSGBBSSK.",
    ".KSSBGGSSSSSSSSSSSSSSSSSSGGBSSK.",
    ".KSSGGGGSSSSSSSSSSSSSSSSGGGGSSK.",
    ".KSGGKKKGGSSSSSSSSSSSSGGKKKGGSK.",
    ".KGGK...KGGGGSSSSSSGGGGK...KGGK.",
    ".KGK.....KGKKGGKKGGKKGK.....KGK.",
    "..K.......KOYYKKKKYYOK.......K..",
    "..........KOYWK..KWYOK..........",
    "...........KOYK..KYOK...........",
    "...........KOYK..KYOK...........",
    "............KO....OK............",
    "................................",
};
// clang-format on

// Colour of one pixel; a character missing from the legend stops compilation.
template <int Width, int Height>
constexpr uint32_t Paint(const char* const (&art)[Height], int index, uint32_t ground) {
    // The index counts pixels row by row from the top left and must stay below Width * Height. In
    // Image1, 98 wide, index 101 is row 1, column 3: a 'B', which comes out as 0xFF2060D0.
    const char key = art[index / Width][index % Width];
    // The ground is an argument and not a legend entry, so that one legend serves both pictures
    // although their grounds differ.
    if (key == '.') return ground;
    for (const Ink& ink : Legend)
        if (ink.Key == key) return ink.Argb;
    throw "artwork: character missing from the legend";
}

// Tells whether every row has exactly Width characters. The number of rows is held by the array's
// type: one row too many does not compile, and one too few leaves a null pointer at the end, which
// cannot be read in a constant expression, so the static_assert using this fails as well.
template <int Width, int Height>
constexpr bool RowsFit(const char* const (&art)[Height]) {
    for (const char* row : art) {
        int n = 0;
        while (row[n]) ++n;
        // Neither a short nor a long row will do. With 97 characters in a row of Image1, Paint
        // would meet the string's terminator at column 97; with 99, the last character would never
        // be read.
        if (n != Width) return false;
    }
    return true;
}
// Ties the drawing to the size declared for it: a change to Image1Width or Image1Height needs the
// rows redrawn to match.
static_assert(RowsFit<Image1Width, Image1Height>(Image1Art));
static_assert(RowsFit<IconSize, IconSize>(IconArt));

// The same value as the 'K' ink, so the ship's outline merges into the ground here, while in the
// icon it stands out as opaque black.
constexpr uint32_t Image1Ground = 0xFF000000u;
// Alpha 0 is what makes the icon's ground transparent.
constexpr uint32_t IconGround = 0x00000000u;

}  // namespace

// The arrays are filled pixel by pixel at compile time; the macros only count.
// An Image1 row is 98 = 64 + 32 + 2 pixels; its 63 rows are 32 + 16 + 8 + 4 + 2 + 1.
#define ART_2(f, i) f(i), f((i) + 1)
// Each size lists f for consecutive indices by using the size below twice, the second time half
// its count further on: ART_4(f, 8) gives f(8), f(9), f(10), f(11). Every size needs a name of its
// own, since a macro is not expanded again inside its own expansion.
#define ART_4(f, i) ART_2(f, i), ART_2(f, (i) + 2)
#define ART_8(f, i) ART_4(f, i), ART_4(f, (i) + 4)
#define ART_16(f, i) ART_8(f, i), ART_8(f, (i) + 8)
#define ART_32(f, i) ART_16(f, i), ART_16(f, (i) + 16)
#define ART_64(f, i) ART_32(f, i), ART_32(f, (i) + 32)
#define ART_128(f, i) ART_64(f, i), ART_64(f, (i) + 64)
#define ART_256(f, i) ART_128(f, i), ART_128(f, (i) + 128)
#define ART_512(f, i) ART_256(f, i), ART_256(f, (i) + 256)
// Used for the icon alone; the sizes from 128 to 512 are there only as steps towards it.
#define ART_1024(f, i) ART_512(f, i), ART_512(f, (i) + 512)

// Fixes the picture and its ground so that only the index is left, the form the ART_ macros need
// for their f.
#define IMAGE1_PIXEL(i) Paint<Image1Width, Image1Height>(Image1Art, (i), Image1Ground)
// Row r starts at index r * 98, and the three pieces cover columns 0 to 63, 64 to 95 and 96 to 97.
// The parentheses round r matter because it arrives as a sum: row 3 comes in as ((0) + 2) + 1, and
// without them only the final 1 would be multiplied, giving 100 instead of 294.
#define IMAGE1_ROW(r)                                                                  \
    ART_64(IMAGE1_PIXEL, (r)*Image1Width), ART_32(IMAGE1_PIXEL, (r)*Image1Width + 64), \
        ART_2(IMAGE1_PIXEL, (r)*Image1Width + 96)
// From here on the argument counts rows, not pixels; IMAGE1_ROW does the multiplying.
#define IMAGE1_ROWS_2(r) IMAGE1_ROW(r), IMAGE1_ROW((r) + 1)
#define IMAGE1_ROWS_4(r) IMAGE1_ROWS_2(r), IMAGE1_ROWS_2((r) + 2)
#define IMAGE1_ROWS_8(r) IMAGE1_ROWS_4(r), IMAGE1_ROWS_4((r) + 4)
#define IMAGE1_ROWS_16(r) IMAGE1_ROWS_8(r), IMAGE1_ROWS_8((r) + 8)
#define IMAGE1_ROWS_32(r) IMAGE1_ROWS_16(r), IMAGE1_ROWS_16((r) + 16)
// The icon needs no row macro: its pixel count is a power of two, so one run of indices covers it.
#define ICON_PIXEL(i) Paint<IconSize, IconSize>(IconArt, (i), IconGround)

// The macros have these sizes written into them. Were the picture enlarged without changing them,
// the list would come out too short and the rest of the array would be filled with zeros without
// any error.
static_assert(Image1Width == 64 + 32 + 2 && Image1Height == 32 + 16 + 8 + 4 + 2 + 1);
// The same guard for the single ART_1024 that fills the icon.
static_assert(IconSize * IconSize == 1024);

// Values are placed by position, so each block must start where the one before ended: rows 0, 32,
// 48, 56, 60 and 62. The last row covers indices 6076 to 6173, which completes the 63 * 98 = 6174
// pixels.
const uint32_t Image1Pixels[Image1Width * Image1Height] = {IMAGE1_ROWS_32(0), IMAGE1_ROWS_16(32),
                                                           IMAGE1_ROWS_8(48), IMAGE1_ROWS_4(56),
                                                           IMAGE1_ROWS_2(60), IMAGE1_ROW(62)};

// Row by row from the top left, like Image1Pixels. Index 79 is row 2, column 15, the left half of
// the ship's tip: a 'K', so 0xFF000000.
const uint32_t IconPixels[IconSize * IconSize] = {ART_1024(ICON_PIXEL, 0)};
