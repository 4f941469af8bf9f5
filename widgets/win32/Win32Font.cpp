#include "widgets/win32/Win32Font.h"

#include <array>

namespace zav::widgets {
namespace {

// Korean faces in order of preference: the classic one of Korean Windows, the one of
// every Windows since Vista, and the one that fonts-nanum gives Wine on Linux (the
// same face the Qt window stands in with).
constexpr std::array<const wchar_t*, 4> HangulFaces{L"Gulim", L"Malgun Gothic", L"NanumGothic", L"Dotum"};
constexpr wchar_t HangulSample = L'\uD55C'; // 한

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

} // namespace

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

double screenScale()
{
    HDC screen = GetDC(nullptr);
    const int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dotsPerInch > 0 ? dotsPerInch / 96.0 : 1.0;
}

HFONT makeFormFont(const std::wstring& face, int pixelHeight)
{
    HFONT asked = fontOf(face, pixelHeight);
    if (drawsCharacter(asked, HangulSample))
        return asked;
    for (const wchar_t* standIn : HangulFaces) {
        HFONT font = fontOf(standIn, pixelHeight);
        if (isFace(font, standIn) && drawsCharacter(font, HangulSample)) {
            DeleteObject(asked);
            return font;
        }
        DeleteObject(font);
    }
    // No Korean face at all: the face asked for, and whatever the system links to it.
    return asked;
}

} // namespace zav::widgets
