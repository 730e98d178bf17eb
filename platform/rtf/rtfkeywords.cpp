/*
 * Turns the name of a control word into the keyword and value that the interpreter acts on. The
 * words are listed in kEntries, and the first call of rtfWord copies them into a hash table that
 * later calls only read. Building and searching use the same hash and the same probing, so the two
 * must change together. A name that is not listed comes back as Unknown with value 0, which is an
 * ordinary result and not an error.
 */
#include "platform/rtf/rtfkeywords.h"

#include "platform/rtf/rtfoutput.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

using K = RtfKeyword;

// One word of the list, and also one slot of the hash table, where the keyword Unknown marks the
// slot as free. The name is a view of a string literal, so copying an entry copies no text.
struct Entry {
    std::string_view name;
    RtfKeyword keyword;
    qint16 value = 0;
};

namespace F = RtfCharFlag;
using A = RtfParaFormat::Alignment;
using T = RtfTabStop;

// Scoped enums do not convert to integers by themselves, so this makes their numbers fit
// Entry::value; v(A::Right) gives 2. Whoever reads the value has to cast it back to the same enum.
constexpr qint16 v(auto value) {
    return static_cast<qint16>(value);
}

// The order of the entries does not matter, but each name should appear once: of two equal names,
// lookup finds the earlier. Names match by exact case, as in mmathPr. A word added here must not
// use Unknown, which would make its slot look free. Values have to fit a qint16, so a Character
// entry can reach no higher than 0x7FFF. Variants that are not told apart share a keyword and
// value, as the kinds of underline do. The note numbering words pack two numbers: aftnnauc gives 1
// * 8 + 2 = 10.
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
    {"b", K::CharFlag, F::Bold},
    {"i", K::CharFlag, F::Italic},
    {"ul", K::CharFlag, F::Underline},
    {"uld", K::CharFlag, F::Underline},
    {"uldb", K::CharFlag, F::Underline},
    {"uldash", K::CharFlag, F::Underline},
    {"uldashd", K::CharFlag, F::Underline},
    {"uldashdd", K::CharFlag, F::Underline},
    {"ulth", K::CharFlag, F::Underline},
    {"ulw", K::CharFlag, F::Underline},
    {"ulwave", K::CharFlag, F::Underline},
    {"ulnone", K::UnderlineNone},
    {"strike", K::CharFlag, F::Strike},
    {"striked", K::CharFlag, F::Strike},
    {"fs", K::FontSize},
    {"f", K::Font},
    {"cf", K::ForeColor},
    {"cb", K::BackColor},
    {"highlight", K::BackColor},
    {"chcbpat", K::BackColor},
    {"super", K::Vertical, 1},
    {"sub", K::Vertical, -1},
    {"nosupersub", K::Vertical, 0},
    {"up", K::Up},
    {"dn", K::Down},
    {"caps", K::CharFlag, F::Caps},
    {"scaps", K::CharFlag, F::SmallCaps},
    {"expndtw", K::Expand},
    {"v", K::CharFlag, F::Hidden},

    {"pard", K::Pard},
    {"ql", K::Alignment, v(A::Left)},
    {"qc", K::Alignment, v(A::Center)},
    {"qr", K::Alignment, v(A::Right)},
    {"qj", K::Alignment, v(A::Justify)},
    {"qd", K::Alignment, v(A::Justify)},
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
    {"tqr", K::TabKind, v(T::Kind::Right)},
    {"tqc", K::TabKind, v(T::Kind::Center)},
    {"tqdec", K::TabKind, v(T::Kind::Decimal)},
    {"tldot", K::TabLeader, v(T::Leader::Dots)},
    {"tlmdot", K::TabLeader, v(T::Leader::Dots)},
    {"tlhyph", K::TabLeader, v(T::Leader::Hyphens)},
    {"tlul", K::TabLeader, v(T::Leader::Underline)},
    {"tlth", K::TabLeader, v(T::Leader::ThickLine)},
    {"tleq", K::TabLeader, v(T::Leader::Equals)},
    {"cbpat", K::ShadingBackground},
    {"cfpat", K::ShadingPattern},
    {"shading", K::Shading},
    {"deftab", K::DefaultTab},

    {"par", K::Par},
    {"line", K::Character, 0x2028},
    {"page", K::Page},
    {"sect", K::Sect},
    {"tab", K::Character, '\t'},
    {"emdash", K::Character, 0x2014},
    {"endash", K::Character, 0x2013},
    {"bullet", K::Character, 0x2022},
    {"lquote", K::Character, 0x2018},
    {"rquote", K::Character, 0x2019},
    {"ldblquote", K::Character, 0x201C},
    {"rdblquote", K::Character, 0x201D},
    {"emspace", K::Character, 0x2003},
    {"enspace", K::Character, 0x2002},
    {"chftn", K::FootnoteMark},
    {"ftnalt", K::Endnote},
    {"ftnnar", K::NoteNumbering, rtfNoteNumbering(0, 0)},
    {"ftnnalc", K::NoteNumbering, rtfNoteNumbering(0, 1)},
    {"ftnnauc", K::NoteNumbering, rtfNoteNumbering(0, 2)},
    {"ftnnrlc", K::NoteNumbering, rtfNoteNumbering(0, 3)},
    {"ftnnruc", K::NoteNumbering, rtfNoteNumbering(0, 4)},
    {"ftnnchi", K::NoteNumbering, rtfNoteNumbering(0, 5)},
    {"aftnnar", K::NoteNumbering, rtfNoteNumbering(1, 0)},
    {"aftnnalc", K::NoteNumbering, rtfNoteNumbering(1, 1)},
    {"aftnnauc", K::NoteNumbering, rtfNoteNumbering(1, 2)},
    {"aftnnrlc", K::NoteNumbering, rtfNoteNumbering(1, 3)},
    {"aftnnruc", K::NoteNumbering, rtfNoteNumbering(1, 4)},
    {"aftnnchi", K::NoteNumbering, rtfNoteNumbering(1, 5)},
    {"ftnstart", K::NoteStart, 0},
    {"aftnstart", K::NoteStart, 1},

    {"trowd", K::RowDefaults},
    {"cellx", K::CellRight},
    {"cell", K::Cell},
    {"row", K::Row},
    {"nestcell", K::Character, '\t'},
    {"nestrow", K::Character, 0x2028},
    {"clcbpat", K::CellShadingBackground},
    {"clcfpat", K::CellShadingPattern},
    {"clshdng", K::CellShading},
    {"clvmrg", K::CellMergedAbove},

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
            // On a collision the entry moves to the next free slot, going from slot 1023 back to
            // 0. The loop ends only because the list is far shorter than the table.
            while (m_slots[slot].keyword != K::Unknown)
                slot = (slot + 1) & Mask;
            m_slots[slot] = entry;
        }
    }

    // Follows the same path of slots as the constructor. Nothing is ever removed, so the first
    // free slot proves that the name is not in the table. The name needs no terminating null,
    // since only its size bytes are read.
    RtfWord find(const char* name, int size) const {
        quint32 slot = hash(name, size) & Mask;
        while (m_slots[slot].keyword != K::Unknown) {
            const Entry& entry = m_slots[slot];
            // Comparing sizes first keeps memcmp inside both names and stops a prefix from
            // matching, such as "ul" against "uldb".
            if (entry.name.size() == static_cast<size_t>(size) &&
                std::memcmp(entry.name.data(), name, static_cast<size_t>(size)) == 0)
                return {entry.keyword, entry.value};
            slot = (slot + 1) & Mask;
        }
        return {};
    }

private:
    // Has to stay a power of two, so that Mask keeps the low ten bits of a hash as the slot, and
    // well above the number of entries, so that probe runs stay short and a free slot remains to
    // end a failed search.
    static constexpr quint32 Size = 1024;
    static constexpr quint32 Mask = Size - 1;

    // 32-bit FNV-1a, relying on the wraparound of unsigned multiplication. Bytes are taken as
    // unsigned, so the result is the same whether or not char is signed.
    static quint32 hash(const char* name, int size) {
        quint32 h = 2166136261u;
        for (int i = 0; i < size; ++i)
            h = (h ^ static_cast<unsigned char>(name[i])) * 16777619u;
        // Folds the high bits into the low ones, because the mask throws away everything above the
        // tenth bit.
        return h ^ (h >> 15);
    }

    // The braces zero each slot's keyword, which makes it Unknown and so free. This depends on
    // Unknown staying the first enumerator.
    std::array<Entry, Size> m_slots{};
};

} // namespace

RtfWord rtfWord(const char* name, int size) {
    // Built on the first call; C++ makes that initialization happen once even when several threads
    // arrive together, and the table is constant afterwards.
    static const Table table;
    // Answered here, before find converts the size to an unsigned type.
    if (size <= 0)
        return {};
    return table.find(name, size);
}
