#include "platform/rtf/rtfkeywords.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

using K = RtfKeyword;

struct Entry {
    std::string_view name;
    RtfKeyword keyword;
};

constexpr Entry kEntries[] = {
    {"rtf", K::Rtf},
    {"ansi", K::Ansi},
    {"mac", K::Mac},
    {"pc", K::Pc},
    {"pca", K::Pca},
    {"ansicpg", K::AnsiCpg},
    {"deff", K::Deff},
    {"uc", K::Uc},
    {"u", K::U},

    {"fonttbl", K::FontTable},
    {"colortbl", K::ColorTable},
    {"stylesheet", K::StyleSheet},
    {"field", K::Field},
    {"fldinst", K::FieldInstruction},
    {"fldrslt", K::FieldResult},
    {"pict", K::Picture},
    {"shppict", K::ShapePicture},
    {"listtext", K::ListText},
    {"pntext", K::PnText},
    {"object", K::Object},
    {"result", K::ObjectResult},
    {"shp", K::Shape},
    {"shprslt", K::ShapeResult},
    {"footnote", K::Footnote},

    // Destinations whose content is never shown.
    {"info", K::SkipDestination},
    {"header", K::SkipDestination},
    {"headerl", K::SkipDestination},
    {"headerr", K::SkipDestination},
    {"headerf", K::SkipDestination},
    {"footer", K::SkipDestination},
    {"footerl", K::SkipDestination},
    {"footerr", K::SkipDestination},
    {"footerf", K::SkipDestination},
    {"annotation", K::SkipDestination},
    {"pn", K::SkipDestination},
    {"pnseclvl", K::SkipDestination},
    {"nonshppict", K::SkipDestination},
    {"shpinst", K::SkipDestination},
    {"objdata", K::SkipDestination},
    {"objclass", K::SkipDestination},
    {"listtable", K::SkipDestination},
    {"listoverridetable", K::SkipDestination},
    {"filetbl", K::SkipDestination},
    {"revtbl", K::SkipDestination},
    {"pgdsctbl", K::SkipDestination},
    {"rsidtbl", K::SkipDestination},
    {"xmlnstbl", K::SkipDestination},
    {"themedata", K::SkipDestination},
    {"colorschememapping", K::SkipDestination},
    {"datastore", K::SkipDestination},
    {"latentstyles", K::SkipDestination},
    {"generator", K::SkipDestination},
    {"fchars", K::SkipDestination},
    {"lchars", K::SkipDestination},
    {"do", K::SkipDestination},
    {"nonesttables", K::SkipDestination},
    {"xe", K::SkipDestination},
    {"tc", K::SkipDestination},
    {"txe", K::SkipDestination},
    {"bkmkstart", K::SkipDestination},
    {"bkmkend", K::SkipDestination},
    {"template", K::SkipDestination},
    {"falt", K::SkipDestination},
    {"panose", K::SkipDestination},
    {"picprop", K::SkipDestination},
    {"ftnsep", K::SkipDestination},
    {"ftnsepc", K::SkipDestination},
    {"ftncn", K::SkipDestination},
    {"aftnsep", K::SkipDestination},
    {"aftnsepc", K::SkipDestination},
    {"aftncn", K::SkipDestination},
    {"author", K::SkipDestination},
    {"operator", K::SkipDestination},
    {"title", K::SkipDestination},
    {"subject", K::SkipDestination},
    {"keywords", K::SkipDestination},
    {"doccomm", K::SkipDestination},
    {"comment", K::SkipDestination},
    {"creatim", K::SkipDestination},
    {"revtim", K::SkipDestination},
    {"printim", K::SkipDestination},
    {"buptim", K::SkipDestination},
    {"userprops", K::SkipDestination},
    {"docvar", K::SkipDestination},
    {"mmathPr", K::SkipDestination},
    {"listpicture", K::SkipDestination},
    {"datafield", K::SkipDestination},
    {"fldtype", K::SkipDestination},
    {"blipuid", K::SkipDestination},

    {"fcharset", K::FontCharset},
    {"cpg", K::FontCodePage},
    {"red", K::Red},
    {"green", K::Green},
    {"blue", K::Blue},
    {"s", K::Style},
    {"cs", K::CharStyle},
    {"sbasedon", K::BasedOn},

    {"plain", K::Plain},
    {"b", K::Bold},
    {"i", K::Italic},
    {"ul", K::Underline},
    {"uld", K::Underline},
    {"uldb", K::Underline},
    {"uldash", K::Underline},
    {"uldashd", K::Underline},
    {"uldashdd", K::Underline},
    {"ulth", K::Underline},
    {"ulw", K::Underline},
    {"ulwave", K::Underline},
    {"ulnone", K::UnderlineNone},
    {"strike", K::Strike},
    {"striked", K::Strike},
    {"fs", K::FontSize},
    {"f", K::Font},
    {"cf", K::ForeColor},
    {"cb", K::BackColor},
    {"highlight", K::BackColor},
    {"chcbpat", K::BackColor},
    {"super", K::Super},
    {"sub", K::Sub},
    {"nosupersub", K::NoSuperSub},
    {"up", K::Up},
    {"dn", K::Down},
    {"caps", K::Caps},
    {"scaps", K::SmallCaps},
    {"expndtw", K::Expand},
    {"v", K::Hidden},

    {"pard", K::Pard},
    {"ql", K::AlignLeft},
    {"qc", K::AlignCenter},
    {"qr", K::AlignRight},
    {"qj", K::AlignJustify},
    {"qd", K::AlignJustify},
    {"li", K::LeftIndent},
    {"lin", K::LeftIndent},
    {"ri", K::RightIndent},
    {"rin", K::RightIndent},
    {"fi", K::FirstIndent},
    {"sb", K::SpaceBefore},
    {"sa", K::SpaceAfter},
    {"sl", K::LineSpacing},
    {"slmult", K::LineMultiple},
    {"intbl", K::InTable},
    {"tx", K::TabPosition},
    {"tb", K::BarTab},
    {"tqr", K::TabRight},
    {"tqc", K::TabCenter},
    {"tqdec", K::TabDecimal},
    {"tldot", K::TabLeaderDots},
    {"tlmdot", K::TabLeaderDots},
    {"tlhyph", K::TabLeaderHyphens},
    {"tlul", K::TabLeaderUnderline},
    {"tlth", K::TabLeaderThick},
    {"tleq", K::TabLeaderEquals},
    {"cbpat", K::ShadingBackground},
    {"cfpat", K::ShadingPattern},
    {"shading", K::Shading},
    {"deftab", K::DefaultTab},

    {"par", K::Par},
    {"line", K::Line},
    {"page", K::Page},
    {"sect", K::Sect},
    {"tab", K::Tab},
    {"emdash", K::EmDash},
    {"endash", K::EnDash},
    {"bullet", K::Bullet},
    {"lquote", K::LQuote},
    {"rquote", K::RQuote},
    {"ldblquote", K::LDblQuote},
    {"rdblquote", K::RDblQuote},
    {"emspace", K::EmSpace},
    {"enspace", K::EnSpace},
    {"chftn", K::FootnoteMark},

    {"trowd", K::RowDefaults},
    {"cellx", K::CellRight},
    {"cell", K::Cell},
    {"row", K::Row},
    {"nestcell", K::NestCell},
    {"nestrow", K::NestRow},
    {"clcbpat", K::CellShadingBackground},
    {"clcfpat", K::CellShadingPattern},
    {"clshdng", K::CellShading},

    {"pngblip", K::PngBlip},
    {"jpegblip", K::JpegBlip},
    {"picwgoal", K::PicWidthGoal},
    {"pichgoal", K::PicHeightGoal},
    {"picscalex", K::PicScaleX},
    {"picscaley", K::PicScaleY},
};

// Open addressing over a power-of-two table, built once.
class Table {
public:
    Table() {
        for (const Entry& entry : kEntries) {
            quint32 slot = hash(entry.name.data(), static_cast<int>(entry.name.size())) & Mask;
            while (m_slots[slot].keyword != K::Unknown)
                slot = (slot + 1) & Mask;
            m_slots[slot] = entry;
        }
    }

    RtfKeyword find(const char* name, int size) const {
        quint32 slot = hash(name, size) & Mask;
        while (m_slots[slot].keyword != K::Unknown) {
            const Entry& entry = m_slots[slot];
            if (entry.name.size() == static_cast<size_t>(size) &&
                std::memcmp(entry.name.data(), name, static_cast<size_t>(size)) == 0)
                return entry.keyword;
            slot = (slot + 1) & Mask;
        }
        return K::Unknown;
    }

private:
    static constexpr quint32 Size = 1024;
    static constexpr quint32 Mask = Size - 1;

    static quint32 hash(const char* name, int size) {
        quint32 h = 2166136261u;
        for (int i = 0; i < size; ++i)
            h = (h ^ static_cast<unsigned char>(name[i])) * 16777619u;
        return h ^ (h >> 15);
    }

    std::array<Entry, Size> m_slots{};
};

} // namespace

RtfKeyword rtfKeyword(const char* name, int size) {
    static const Table table;
    if (size <= 0)
        return K::Unknown;
    return table.find(name, size);
}

bool isRtfFormattingKeyword(RtfKeyword keyword) {
    switch (keyword) {
    case K::Plain:
    case K::Bold:
    case K::Italic:
    case K::Underline:
    case K::UnderlineNone:
    case K::Strike:
    case K::FontSize:
    case K::Font:
    case K::ForeColor:
    case K::BackColor:
    case K::Super:
    case K::Sub:
    case K::NoSuperSub:
    case K::Up:
    case K::Down:
    case K::Caps:
    case K::SmallCaps:
    case K::Expand:
    case K::Hidden:
    case K::Pard:
    case K::AlignLeft:
    case K::AlignCenter:
    case K::AlignRight:
    case K::AlignJustify:
    case K::LeftIndent:
    case K::RightIndent:
    case K::FirstIndent:
    case K::SpaceBefore:
    case K::SpaceAfter:
    case K::LineSpacing:
    case K::LineMultiple:
    case K::TabPosition:
    case K::BarTab:
    case K::TabRight:
    case K::TabCenter:
    case K::TabDecimal:
    case K::TabLeaderDots:
    case K::TabLeaderHyphens:
    case K::TabLeaderUnderline:
    case K::TabLeaderThick:
    case K::TabLeaderEquals:
    case K::ShadingBackground:
    case K::ShadingPattern:
    case K::Shading:
        return true;
    default:
        return false;
    }
}
