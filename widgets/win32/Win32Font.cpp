#include "widgets/win32/Win32Font.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zav::widgets {
namespace {

// Korean faces in order of preference: the classic one of Korean Windows, the one of
// every Windows since Vista, and the one that fonts-nanum gives Wine on Linux (the
// same face the Qt window stands in with).
constexpr std::array<const wchar_t*, 4> KoreanFaces{L"Gulim", L"Malgun Gothic", L"NanumGothic", L"Dotum"};
// For other readers: the interface faces of Windows, which the system links to its
// Korean face for Hangul, then the Korean faces whose backslash is one (on Linux,
// fonts-nanum's coding face).
constexpr std::array<const wchar_t*, 4> BackslashFaces{L"Segoe UI", L"Tahoma", L"NanumGothicCoding", L"Malgun Gothic"};
constexpr wchar_t HangulSample = L'\uD55C'; // 한
constexpr wchar_t Unassigned = L'\u0378';   // no face has it: what a missing glyph looks like

HFONT fontOf(const std::wstring& face, int pixelHeight)
{
    return CreateFontW(pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
}

// A font made for a face that is not installed is the mapper's guess at another.
bool isFace(HFONT font, const std::wstring& face)
{
    return CompareStringOrdinal(faceOf(font).c_str(), -1, face.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The pixels of `character` as ExtTextOut sets it in the font (with whatever the system
// links to it), black on white in a bitmap of one bit per pixel.
std::vector<std::uint8_t> pixelsOf(HFONT font, wchar_t character)
{
    constexpr int Side = 64;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{{sizeof(BITMAPINFOHEADER), Side, -Side, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint8_t> pixels;
    if (bitmap) {
        HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
        HGDIOBJ previousFont = SelectObject(dc, font);
        PatBlt(dc, 0, 0, Side, Side, WHITENESS);
        TextOutW(dc, 4, 4, &character, 1);
        GdiFlush();
        const auto* first = static_cast<const std::uint8_t*>(bits);
        pixels.assign(first, first + Side * (Side / 8));
        SelectObject(dc, previousFont);
        SelectObject(dc, previousBitmap);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    return pixels;
}

int blackBoxWidth(HDC dc, wchar_t character)
{
    GLYPHMETRICS metrics{};
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    return GetGlyphOutlineW(dc, character, GGO_METRICS, &metrics, 0, nullptr, &identity) == GDI_ERROR
               ? 0
               : static_cast<int>(metrics.gmBlackBoxX);
}

bool suits(HFONT font, TFontReader reader)
{
    // For a Korean reader, Hangul from the face itself, as Korean Windows sets it.
    if (reader == TFontReader::Korean)
        return drawsCharacter(font, HangulSample);
    return showsCharacter(font, HangulSample) && !drawsWonForBackslash(font);
}

// The first of `faces` that is installed and suits the reader; none when none does.
template <std::size_t N>
HFONT firstSuiting(const std::array<const wchar_t*, N>& faces, int pixelHeight, TFontReader reader)
{
    for (const wchar_t* face : faces) {
        HFONT font = fontOf(face, pixelHeight);
        if (isFace(font, face) && suits(font, reader))
            return font;
        DeleteObject(font);
    }
    return nullptr;
}

} // namespace

TFontReader readerOfUserLocale()
{
    return PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) == LANG_KOREAN ? TFontReader::Korean
                                                                              : TFontReader::Other;
}

std::wstring faceOf(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    std::array<wchar_t, LF_FACESIZE> face{};
    const int length = GetTextFaceW(dc, static_cast<int>(face.size()), face.data());
    SelectObject(dc, previous);
    DeleteDC(dc);
    return length > 0 ? std::wstring(face.data()) : std::wstring();
}

bool drawsCharacter(HFONT font, wchar_t character)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    WORD glyph = 0xFFFF;
    const DWORD found = GetGlyphIndicesW(dc, &character, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return found != GDI_ERROR && glyph != 0xFFFF;
}

bool showsCharacter(HFONT font, wchar_t character)
{
    if (drawsCharacter(font, character))
        return true;
    const std::vector<std::uint8_t> shown = pixelsOf(font, character);
    return !shown.empty() && shown != pixelsOf(font, Unassigned);
}

bool drawsWonForBackslash(HFONT font)
{
    // Measured large, so that rounding cannot make the two alike.
    LOGFONTW described{};
    GetObjectW(font, sizeof described, &described);
    described.lfHeight = -64;
    HFONT large = CreateFontIndirectW(&described);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, large);
    const int backslash = blackBoxWidth(dc, L'\\');
    const int slash = blackBoxWidth(dc, L'/');
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(large);
    return backslash * 2 > slash * 3;
}

double screenScale()
{
    HDC screen = GetDC(nullptr);
    const int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dotsPerInch > 0 ? dotsPerInch / 96.0 : 1.0;
}

HFONT makeFormFont(const std::wstring& face, int pixelHeight, TFontReader reader)
{
    HFONT asked = fontOf(face, pixelHeight);
    if (suits(asked, reader))
        return asked;
    HFONT standIn = reader == TFontReader::Other ? firstSuiting(BackslashFaces, pixelHeight, reader) : nullptr;
    // A Korean face: Hangul matters more than the look of a backslash.
    if (!standIn)
        standIn = firstSuiting(KoreanFaces, pixelHeight, TFontReader::Korean);
    if (!standIn)
        return asked; // no face draws Hangul: the face asked for, and whatever the system links to it
    DeleteObject(asked);
    return standIn;
}

} // namespace zav::widgets
