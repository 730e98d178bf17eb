/*
 * Turns RTF tokens into text runs, pictures and paragraph ends for an RtfOutput. After start(),
 * step() reads tokens until the input or the outermost group ends, then finish() puts out what is
 * pending and the notes kept aside. A group starts with a copy of the state around it, whose
 * destination decides whether words and text go to the fonts, colours, styles, a field, a picture
 * or the text itself. Text passes through two buffers, raw bytes and then decoded characters, and
 * they must be flushed in that order before the state or the output position changes.
 */
#include "platform/rtf/rtfinterpreter.h"

#include "platform/rtf/rtfcodepages.h"
#include "platform/rtf/rtfcolourtable.h"
#include "platform/rtf/rtffields.h"
#include "platform/rtf/rtffonttable.h"
#include "platform/rtf/rtfkeywords.h"
#include "platform/rtf/rtfnotes.h"
#include "platform/rtf/rtfpictures.h"
#include "platform/rtf/rtfscanner.h"
#include "platform/rtf/rtfstylesheet.h"
#include "platform/rtf/rtftables.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

using K = RtfKeyword;

constexpr int kMaxTabStops = 64; // as many as word processors keep for a paragraph

// Character properties of a group, by table index; compared on every run of text.
struct CharState {
    qint32 font = RtfFontTable::DefaultFont;
    qint32 fontSize = 0;
    qint32 foreground = 0;
    qint32 background = 0;
    qint32 link = 0;
    qint32 spacing = 0; // twips
    quint8 flags = 0;
    qint8 vertical = 0;

    // A field added above joins this comparison by itself, but has to be added to CharStateHash
    // and resolve() by hand.
    bool operator==(const CharState&) const = default;
};

// Mixes the fields that operator== compares. Leaving one out would merely cause more collisions,
// while hashing something the comparison ignores would make equal states miss each other in
// formatIds.
struct CharStateHash {
    size_t operator()(const CharState& c) const {
        size_t h = static_cast<size_t>(c.font) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<size_t>(c.fontSize) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= static_cast<size_t>(c.foreground) * 31 + static_cast<size_t>(c.background) + (h << 6) +
             (h >> 2);
        h ^= static_cast<size_t>(c.link) * 131 + c.flags * 7u + static_cast<size_t>(c.vertical) +
             (h << 6) + (h >> 2);
        h ^= static_cast<size_t>(c.spacing) + (h << 6) + (h >> 2);
        return h;
    }
};

// Where the words and text of a group go. Nested groups inherit it, so a group inside the font
// table still feeds the font table.
enum class Dest : quint8 { Text, FontTable, ColorTable, StyleSheet, FieldInstruction, Picture };

// What a group hands down to the groups inside it: opening one copies the whole state and closing
// it drops the copy, so a change made inside ends with the group.
struct State {
    CharState chr;
    RtfParaFormat para;
    bool inTable = false;
    bool listText = false; // in the text of a list item's number or bullet
    Dest dest = Dest::Text;
    qint32 uc = 1;
    quint32 fieldDepth = 0;
    RtfTabStop::Kind tabKind = RtfTabStop::Kind::Left; // of the next \tx
    RtfTabStop::Leader tabLeader = RtfTabStop::Leader::None;
};

// The state of a group past the nesting cap, kept only once the group changes it.
struct SavedState {
    qint64 depth; // the group's depth past the cap
    State state;  // the state to restore when it ends
};

// How far ahead of a reference mark its note's group is looked for.
constexpr qsizetype kNoteLookahead = 8192;

// A run of rule characters standing above the notes at the end of the document.
constexpr char16_t kNoteRule[] = u"\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500";

// True for characters that must never reach a pane: controls other than tab, and the
// noncharacters a text document takes for frame boundaries.
inline bool isForbidden(char16_t c) {
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c < 0xA0) || c == 0xFDD0 || c == 0xFDD1;
}

int clampInt(int value, int low, int high) {
    return std::clamp(value, low, high);
}

// Adds a stop in position order; a stop at the same place replaces the one there.
void addTabStop(QList<RtfTabStop>& tabs, const RtfTabStop& stop) {
    // With stops at 720 and 1440, one at 1000 goes between them and one at 1440 replaces the
    // second. Once the list is full a new position is dropped, though replacing still works.
    const auto at =
        std::lower_bound(tabs.begin(), tabs.end(), stop.position,
                         [](const RtfTabStop& t, int position) { return t.position < position; });
    if (at != tabs.end() && at->position == stop.position)
        *at = stop;
    else if (tabs.size() < kMaxTabStops)
        tabs.insert(at, stop);
}

} // namespace

struct RtfInterpreter::Impl {
    explicit Impl(RtfOutput& output)
        : out(output) {}

    RtfOutput& out;
    std::optional<RtfScanner> body; // the scanner of the body, while it is read
    // The source of the tokens: the body's scanner, or a note's own while emitNotes() reads it.
    RtfScanner* scanner = nullptr;
    // The caller's bytes, not a copy. They must stay alive and unchanged until step() returns
    // true, because notes are read from them again by offset.
    const QByteArray* input = nullptr;
    // The first entry is the state outside any group, so the outermost group stands at size 2.
    std::vector<State> stack;
    // Groups open past MaxDepth; they are counted here instead of being pushed.
    qint64 overflow = 0;
    std::vector<SavedState> overflowSaved;
    bool done = false;
    // A \* has just been read, so the next word, if unknown, names a destination to skip.
    bool star = false;
    int skipFallback = 0;
    bool paragraphOpen = false; // content since the last paragraph end

    RtfTextDecoder decoder;

    // The destinations and the document structures each keeps for itself.
    RtfFontTable fonts{decoder};
    RtfColourTable colours;
    RtfStyleSheet styles;
    RtfFields fields{decoder};
    RtfPictures pictures;
    RtfTables tables{out};
    RtfNotes notes;

    // Decoded text that shares the format pendingChar. Tokens of equal format are joined here, so
    // the output gets longer runs instead of a call for each token.
    QString pendingText;
    CharState pendingChar;
    // Bytes not decoded yet, in pendingCodePage. They are held across tokens because the two
    // halves of a double-byte character can come as separate tokens, and decoding either alone
    // would spoil it.
    QByteArray pendingBytes;
    int pendingCodePage = RtfCodePage::Windows1252;

    // Maps a state to its index in formats, which is also the id the output sees.
    std::unordered_map<CharState, int, CharStateHash> formatIds;
    std::vector<RtfCharFormat> formats;
    CharState lastResolved;
    int lastResolvedId = -1;

    State& top() { return stack.back(); }

    void start(const QByteArray& bytes);
    bool step(qint64 tokens);
    // Reads tokens until the input or the group read ends, or `tokens` have been read.
    void runTokens(qint64 tokens = std::numeric_limits<qint64>::max());
    void finish();
    void openGroup();
    void closeGroup();
    void popGroup();
    void saveOverflowState();
    void leaveOverflowGroup();
    void groupEnded(qsizetype depth, Dest dest);
    void skipCurrentGroup();
    void leaveSkippedGroup();

    void handleWord(const RtfToken& token);
    void handleSymbol(char symbol);
    void handleText(const char* data, int size);
    void handleHex(quint8 byte);
    void handleBinary(const char* data, int size);

    void applyFormatting(State& s, RtfWord word, bool hasParam, int param);
    void applyStyle(RtfStyleSheet::Kind kind, int number);

    void addBytes(const char* data, int size, int codePage);
    void flushBytes();
    template <typename Text> void appendString(Text text);
    void appendChar(char16_t c);
    void appendUnicode(int value);
    void emitPending();
    const RtfCharFormat& resolve(const CharState& c);

    void prepareContent();
    void paragraphEnd();

    void recordNote();
    RtfNotes::Kind noteKindAt(qsizetype from) const;
    RtfNotes::Kind markedKindAt(qsizetype from) const;
    void noteMark();
    void emitNotes();
    void finishPicture();
};

RtfInterpreter::RtfInterpreter(RtfOutput& output)
    : d(std::make_unique<Impl>(output)) {}

RtfInterpreter::~RtfInterpreter() = default;

void RtfInterpreter::run(const QByteArray& bytes) {
    start(bytes);
    step(std::numeric_limits<qint64>::max());
}

void RtfInterpreter::start(const QByteArray& bytes) {
    d->start(bytes);
}

bool RtfInterpreter::step(qint64 tokens) {
    return d->step(tokens);
}

void RtfInterpreter::Impl::start(const QByteArray& bytes) {
    body.emplace(bytes.constData(), bytes.size());
    scanner = &*body;
    input = &bytes;
    stack.clear();
    stack.reserve(64);
    stack.emplace_back(); // outside any group
    done = false;
}

// Returns true once the document is finished. Later calls find input null and return true at once,
// which keeps finish() from running twice.
bool RtfInterpreter::Impl::step(qint64 tokens) {
    if (!input)
        return true;
    runTokens(tokens);
    if (!done)
        return false;
    finish();
    // finish() reads the notes through input and scanner, so both are let go after it.
    scanner = nullptr;
    input = nullptr;
    body.reset();
    return true;
}

void RtfInterpreter::Impl::runTokens(qint64 tokens) {
    // Both the end of the input and the end of the outermost group set done, so text after the
    // document's last closing brace is not read.
    for (qint64 read = 0; !done && read < tokens; ++read) {
        const RtfToken token = scanner->next();
        switch (token.type) {
        case RtfToken::Type::End:
            done = true;
            break;
        case RtfToken::Type::GroupOpen:
            openGroup();
            break;
        case RtfToken::Type::GroupClose:
            closeGroup();
            break;
        case RtfToken::Type::ControlWord:
            handleWord(token);
            break;
        case RtfToken::Type::ControlSymbol:
            handleSymbol(token.symbol);
            break;
        case RtfToken::Type::Text:
            handleText(token.data, token.size);
            break;
        case RtfToken::Type::HexByte:
            handleHex(token.byte);
            break;
        case RtfToken::Type::Binary:
            handleBinary(token.data, token.size);
            break;
        }
    }
}

// The order matters: bytes become text, the text goes out, the table closes its cell, and then the
// notes follow, so that no body text can land behind or among them.
void RtfInterpreter::Impl::finish() {
    flushBytes();
    emitPending();
    if (tables.closeCell(top().para))
        paragraphOpen = false;
    if (!notes.notes().empty())
        emitNotes();
    out.finish(top().para);
}

void RtfInterpreter::Impl::openGroup() {
    flushBytes();
    star = false;
    skipFallback = 0;
    // At the cap a group is counted instead of pushed, which bounds the stack and still pairs the
    // braces: closing braces lower the count before they pop a real group.
    if (overflow > 0 || stack.size() >= static_cast<size_t>(MaxDepth)) {
        ++overflow;
        return;
    }
    // push_back() may take an element of the vector itself, so the copy is right even when the
    // stack has to grow.
    stack.push_back(stack.back());
}

void RtfInterpreter::Impl::closeGroup() {
    // Decoded bytes take the format of top(), so this must come before the pop. Done after it, the
    // é of {\b\'e9} would lose its bold.
    flushBytes();
    star = false;
    skipFallback = 0;
    if (overflow > 0) {
        leaveOverflowGroup();
        return;
    }
    // The floor is the state outside any group. A note being replayed also has the state pushed
    // for it, so its floor is 2 and a stray brace cannot take that state away.
    if (stack.size() <= (notes.replaying() ? 2u : 1u))
        return; // a closing brace without an opening one
    // The outermost group ends at the last closing brace of the file: one with more
    // braces after it is a stray one, and what follows it is still shown.
    if (stack.size() == 2 && scanner->closingBraceAhead())
        return;
    popGroup();
    if (stack.size() == 1)
        done = true;
}

void RtfInterpreter::Impl::popGroup() {
    // Depth and destination are read before the pop, as they describe the group that ends, while
    // groupEnded() finds the enclosing group in top().
    const qsizetype depth = static_cast<qsizetype>(stack.size());
    const Dest dest = stack.back().dest;
    stack.pop_back();
    groupEnded(depth, dest);
}

// Groups past the nesting cap share the deepest real group's state; the first change a
// group makes saves that state, and the group's end restores it. Groups that change
// nothing cost nothing.
void RtfInterpreter::Impl::saveOverflowState() {
    // One save per group is enough. With overflow at 3 and the last save made at depth 1, the
    // state is saved for depth 3; the next word of the same group finds 3 on top and saves
    // nothing. It has to run before the change it guards.
    if (overflow > 0 && (overflowSaved.empty() || overflowSaved.back().depth != overflow))
        overflowSaved.push_back({overflow, top()});
}

void RtfInterpreter::Impl::leaveOverflowGroup() {
    const qsizetype depth = static_cast<qsizetype>(stack.size()) + overflow;
    // Read before the saved state returns, or groupEnded() could not tell that a picture's group
    // has just ended.
    const Dest dest = top().dest;
    if (!overflowSaved.empty() && overflowSaved.back().depth == overflow) {
        top() = overflowSaved.back().state;
        overflowSaved.pop_back();
    }
    --overflow;
    groupEnded(depth, dest);
}

// After the group at `depth` (counting groups past the cap) has ended in destination
// `dest`, and the state of the enclosing group is back.
void RtfInterpreter::Impl::groupEnded(qsizetype depth, Dest dest) {
    fonts.groupEnded(depth);
    styles.groupEnded(depth);
    const State& now = top();
    // Groups nested in a picture inherit its destination, and when one closes the enclosing state
    // still says Picture. The picture is complete when the state that comes back has another
    // destination.
    if (dest == Dest::Picture && now.dest != Dest::Picture)
        finishPicture();
    // Fields opened in the ended group lie deeper than the enclosing group's count: with two open
    // and a count of 1 coming back, the inner one is closed.
    fields.closeTo(now.fieldDepth);
}

// The scanner passes over the rest of the group, closing brace included, so closeGroup() will not
// be called for it. The group has to be left here, or the stack would stay one level too deep.
void RtfInterpreter::Impl::skipCurrentGroup() {
    scanner->skipGroup();
    leaveSkippedGroup();
}

// The rest of a group has been consumed by the scanner: leave it.
void RtfInterpreter::Impl::leaveSkippedGroup() {
    // Callers come by way of handleWord(), which has already flushed the bytes and cleared star,
    // so neither is repeated before the pop.
    skipFallback = 0;
    if (overflow > 0) {
        leaveOverflowGroup();
        return;
    }
    if (stack.size() <= (notes.replaying() ? 2u : 1u))
        return;
    popGroup();
    if (stack.size() == 1)
        done = true;
}

void RtfInterpreter::Impl::handleWord(const RtfToken& token) {
    const RtfWord word = rtfWord(token.data, token.size);
    const RtfKeyword keyword = word.keyword;
    const bool starred = star;
    star = false;
    // A control word is never a fallback character: it ends the fallback of a \u.
    skipFallback = 0;
    // The bytes so far belong to the formatting before this word, which may change the font and
    // with it the code page.
    flushBytes();
    // A starred word that is unknown takes its whole group with it. Without the star an unknown
    // word is ignored by itself, and the text of its group is still shown.
    if (keyword == K::SkipDestination || (starred && keyword == K::Unknown)) {
        skipCurrentGroup();
        return;
    }
    if (keyword == K::Unknown)
        return;
    // Past the cap the state is shared with the groups around, so it is saved before the word can
    // change it.
    if (overflow > 0)
        saveOverflowState();

    // A reference into the stack, dead once the group is popped. recordNote() and
    // skipCurrentGroup() do that, so s must not be used after either.
    State& s = top();
    const bool hasParam = token.hasParam;
    const int param = token.param;

    // The Unicode rules hold in every destination.
    if (keyword == K::U) {
        appendUnicode(param);
        skipFallback = s.uc;
        return;
    }
    if (keyword == K::Uc) {
        s.uc = std::max(param, 0);
        return;
    }
    // Taken ahead of the destinations because the group of a note must be passed over in whichever
    // of them it stands.
    if (keyword == K::Footnote) {
        recordNote();
        return;
    }

    // Inside a destination a word feeds that destination's reader and leaves the text's formatting
    // alone: the font word opens an entry in the font table, while in the text it selects one.
    switch (s.dest) {
    case Dest::FontTable:
        fonts.word(keyword, param, static_cast<qsizetype>(stack.size()));
        return;
    case Dest::ColorTable:
        colours.word(keyword, param);
        return;
    case Dest::StyleSheet:
        styles.word(word, hasParam, param, static_cast<qsizetype>(stack.size()));
        return;
    case Dest::FieldInstruction:
        return;
    case Dest::Picture:
        pictures.word(keyword, param);
        return;
    case Dest::Text:
        break;
    }

    switch (keyword) {
    case K::Ansi:
    case K::Mac:
    case K::Pc:
    case K::Pca:
    case K::AnsiCpg:
    case K::Deff:
        fonts.documentWord(keyword, param);
        break;
    case K::FontTable:
        s.dest = Dest::FontTable;
        break;
    case K::ColorTable:
        s.dest = Dest::ColorTable;
        colours.start();
        break;
    case K::StyleSheet:
        s.dest = Dest::StyleSheet;
        break;
    case K::Field:
        if (const quint32 depth = fields.open())
            s.fieldDepth = depth;
        break;
    // Outside a field there is nowhere to collect an instruction, and its group is skipped so that
    // it does not show up as text.
    case K::FieldInstruction:
        if (s.fieldDepth > 0)
            s.dest = Dest::FieldInstruction;
        else
            skipCurrentGroup();
        break;
    // The instruction is looked at now that the result begins. A field that is no hyperlink leaves
    // the inherited link alone, so one nested in a hyperlink's result still carries the outer
    // link.
    case K::FieldResult:
        if (const int link = fields.resultLink(s.fieldDepth); link > 0)
            s.chr.link = link;
        break;
    case K::Picture:
        s.dest = Dest::Picture;
        pictures.start();
        break;
    case K::Style:
        applyStyle(RtfStyleSheet::Kind::Paragraph, param);
        break;
    case K::CharStyle:
        applyStyle(RtfStyleSheet::Kind::Character, param);
        break;
    case K::InTable:
        s.inTable = true;
        break;
    case K::ListText:
    case K::PnText:
        s.listText = true;
        break;
    case K::FootnoteMark:
        noteMark();
        break;
    // The value packs two things: 8 or more means endnotes, and the remainder by 8 is the style.
    // Thus 10 sets style 2 for endnotes and 2 sets the same style for footnotes.
    case K::NoteNumbering:
        notes.setStyle(word.value / 8 ? RtfNotes::Kind::Endnote : RtfNotes::Kind::Footnote,
                       static_cast<RtfNotes::Style>(word.value % 8));
        break;
    case K::NoteStart:
        if (hasParam)
            notes.setStart(word.value ? RtfNotes::Kind::Endnote : RtfNotes::Kind::Footnote, param);
        break;
    // Section and page breaks are plain paragraph ends here; the output is told nothing more about
    // them.
    case K::Par:
    case K::Sect:
    case K::Page:
        paragraphEnd();
        break;
    case K::Character:
        appendChar(static_cast<char16_t>(word.value));
        break;
    case K::DefaultTab:
        if (param > 0)
            out.defaultTabWidth(std::min(param, kRtfMaxTwips));
        break;
    case K::Cell:
        // The text must go out before the cell ends, or its last words would land after the cell.
        emitPending();
        tables.endCell(s.para);
        paragraphOpen = false;
        break;
    case K::Row:
        emitPending();
        if (tables.endRow(s.para))
            paragraphOpen = false;
        break;
    default:
        if (isRtfFormattingKeyword(keyword))
            applyFormatting(s, word, hasParam, param);
        else if (isRtfRowDefinitionKeyword(keyword))
            tables.word(keyword, param, colours);
        break;
    }
}

// Used both for words in the text and for those a style replays, so a style acts as if its words
// stood in place. It changes the state and puts nothing out.
void RtfInterpreter::Impl::applyFormatting(State& s, RtfWord word, bool hasParam, int param) {
    // A bare \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || param != 0;
    switch (word.keyword) {
    case K::Plain: {
        // The link comes from the field around the text and is not formatting, so a \plain inside
        // a hyperlink's result must not cut it off.
        const int link = s.chr.link;
        s.chr = CharState();
        s.chr.link = link;
        break;
    }
    case K::CharFlag:
        s.chr.flags = on ? (s.chr.flags | word.value) : (s.chr.flags & ~word.value);
        break;
    case K::UnderlineNone:
        s.chr.flags &= ~RtfCharFlag::Underline;
        break;
    case K::Expand:
        s.chr.spacing = clampInt(param, -kRtfMaxTwips, kRtfMaxTwips);
        break;
    case K::FontSize:
        s.chr.fontSize = param > 0 ? std::min(param, 3276) : 0;
        break;
    case K::Font:
        s.chr.font = hasParam ? param : RtfFontTable::DefaultFont;
        break;
    case K::ForeColor:
        s.chr.foreground = std::max(param, 0);
        break;
    case K::BackColor:
        s.chr.background = std::max(param, 0);
        break;
    case K::Vertical:
        s.chr.vertical = static_cast<qint8>(word.value);
        break;
    case K::Up:
        s.chr.vertical = (!hasParam || param > 0) ? 1 : 0;
        break;
    case K::Down:
        s.chr.vertical = (!hasParam || param > 0) ? -1 : 0;
        break;
    case K::Pard:
        // Leaving the table is part of the reset: a paragraph after this stands in one again only
        // if \intbl follows. A tab kind or leader still waiting for its stop is dropped too.
        s.para = RtfParaFormat();
        s.inTable = false;
        s.tabKind = RtfTabStop::Kind::Left;
        s.tabLeader = RtfTabStop::Leader::None;
        break;
    case K::Alignment:
        s.para.alignment = static_cast<RtfParaFormat::Alignment>(word.value);
        break;
    case K::LeftIndent:
        s.para.leftIndent = clampInt(param, -kRtfMaxTwips, kRtfMaxTwips);
        break;
    case K::RightIndent:
        s.para.rightIndent = clampInt(param, -kRtfMaxTwips, kRtfMaxTwips);
        break;
    case K::FirstIndent:
        s.para.firstIndent = clampInt(param, -kRtfMaxTwips, kRtfMaxTwips);
        break;
    case K::SpaceBefore:
        s.para.spaceBefore = clampInt(param, 0, kRtfMaxTwips);
        break;
    case K::SpaceAfter:
        s.para.spaceAfter = clampInt(param, 0, kRtfMaxTwips);
        break;
    case K::LineSpacing:
        s.para.lineSpacing = clampInt(param, -kRtfMaxTwips, kRtfMaxTwips);
        break;
    case K::LineMultiple:
        s.para.lineMultiple = on;
        break;
    case K::TabKind:
        s.tabKind = static_cast<RtfTabStop::Kind>(word.value);
        break;
    case K::TabLeader:
        s.tabLeader = static_cast<RtfTabStop::Leader>(word.value);
        break;
    case K::TabPosition:
    case K::BarTab: {
        // A bar tab draws a line but stops text like a left stop.
        const bool bar = word.keyword == K::BarTab;
        addTabStop(s.para.tabs, {clampInt(param, -kRtfMaxTwips, kRtfMaxTwips),
                                 bar ? RtfTabStop::Kind::Left : s.tabKind,
                                 bar ? RtfTabStop::Leader::None : s.tabLeader});
        // Kind and leader hold for one stop; the next starts again as a plain left one.
        s.tabKind = RtfTabStop::Kind::Left;
        s.tabLeader = RtfTabStop::Leader::None;
        break;
    }
    case K::ShadingBackground:
        // Looked up at once, so the colour table as read so far decides. Character colours stay
        // indexes until resolve().
        s.para.shadingBackground = colours.colour(param);
        break;
    case K::ShadingPattern:
        s.para.shadingPattern = colours.colour(param);
        break;
    case K::Shading:
        s.para.shading = clampInt(param, 0, 10000);
        break;
    default:
        break;
    }
}

// The style's words are added on top of the group's state. Direct formatting that follows in the
// text overrides them simply by being applied later.
void RtfInterpreter::Impl::applyStyle(RtfStyleSheet::Kind kind, int number) {
    State& s = top();
    styles.replay(kind, number, [&](const RtfStyleSheet::Word& word) {
        applyFormatting(s, word.word, word.hasParam, word.param);
    });
}

void RtfInterpreter::Impl::handleSymbol(char symbol) {
    if (symbol == '*') {
        star = true;
        return;
    }
    star = false;
    switch (symbol) {
    case '\\':
    case '{':
    case '}': {
        const char c = symbol;
        handleText(&c, 1);
        return;
    }
    case '~':
    case '-':
    case '_':
        // Characters of their own: they may stand as the fallback of a \u.
        if (skipFallback > 0) {
            --skipFallback;
            return;
        }
        break;
    default:
        skipFallback = 0;
        break;
    }
    flushBytes();
    if (top().dest != Dest::Text)
        return;
    switch (symbol) {
    case '~':
        appendChar(0x00A0);
        break;
    case '-':
        appendChar(0x00AD);
        break;
    case '_':
        appendChar(0x2011);
        break;
    // A backslash at the end of a line acts like \par.
    case '\n':
    case '\r':
        paragraphEnd();
        break;
    default:
        break;
    }
}

void RtfInterpreter::Impl::handleText(const char* data, int size) {
    star = false;
    if (skipFallback > 0) {
        // The skip can end within this token or run on into the next. With 3 left, "abcde" keeps
        // "de", while "ab" is dropped whole and 1 remains for what follows.
        const int skipped = std::min(skipFallback, size);
        skipFallback -= skipped;
        data += skipped;
        size -= skipped;
        if (size == 0)
            return;
    }
    State& s = top();
    switch (s.dest) {
    case Dest::Text:
        break;
    case Dest::FontTable:
        fonts.text(data, size);
        return;
    case Dest::ColorTable:
        colours.text(data, size);
        return;
    case Dest::StyleSheet:
        styles.text(data, size);
        return;
    case Dest::FieldInstruction:
        fields.instructionText(s.fieldDepth, QLatin1StringView(data, size));
        return;
    case Dest::Picture:
        pictures.hexText(data, size);
        return;
    }
    if (s.chr.flags & RtfCharFlag::Hidden)
        return;
    const int codePage = fonts.codePage(s.chr.font);
    // Plain ASCII can do without the decoder, except in symbol fonts, where letters stand for
    // other glyphs, and in double-byte pages, where such a byte may be the second half of a
    // character. Bytes already waiting also rule it out, since this text would overtake them.
    bool plainAscii = pendingBytes.isEmpty() && codePage != RtfCodePage::Symbol &&
                      codePage != RtfCodePage::Wingdings && !RtfCodePage::isDoubleByte(codePage);
    if (plainAscii) {
        for (int i = 0; i < size; ++i) {
            if (static_cast<unsigned char>(data[i]) >= 0x80) {
                plainAscii = false;
                break;
            }
        }
    }
    if (plainAscii)
        appendString(QLatin1StringView(data, size));
    else
        addBytes(data, size, codePage);
}

void RtfInterpreter::Impl::handleHex(quint8 byte) {
    star = false;
    if (skipFallback > 0) {
        // An escaped byte counts as one fallback character.
        --skipFallback;
        return;
    }
    State& s = top();
    const char c = static_cast<char>(byte);
    switch (s.dest) {
    case Dest::Text:
        if (!(s.chr.flags & RtfCharFlag::Hidden) && byte != 0)
            addBytes(&c, 1, fonts.codePage(s.chr.font));
        return;
    case Dest::FontTable:
        fonts.hexByte(c);
        return;
    case Dest::FieldInstruction:
        // An instruction is not set in a font, so its bytes are read in the document's code page.
        fields.instructionByte(s.fieldDepth, c, fonts.documentCodePage());
        return;
    default:
        return;
    }
}

void RtfInterpreter::Impl::handleBinary(const char* data, int size) {
    star = false;
    if (skipFallback > 0) {
        // Binary data counts as a single fallback character, however long it is.
        --skipFallback;
        return;
    }
    flushBytes();
    if (top().dest == Dest::Picture)
        pictures.binary(data, size);
}

// The buffer is decoded as a whole, so it may hold just one code page; a change of page flushes
// what is there first.
void RtfInterpreter::Impl::addBytes(const char* data, int size, int codePage) {
    if (!pendingBytes.isEmpty() && codePage != pendingCodePage)
        flushBytes();
    pendingCodePage = codePage;
    pendingBytes.append(data, size);
}

// Must run while top() is still the state the bytes were read in, because the format of the run
// and the list text flag are taken from it.
void RtfInterpreter::Impl::flushBytes() {
    if (pendingBytes.isEmpty())
        return;
    QString decoded;
    decoder.decode(pendingBytes, pendingCodePage, decoded);
    pendingBytes.clear();
    // A list item's bullet written as the Symbol font's "o" is the hollow bullet.
    if (pendingCodePage == RtfCodePage::Symbol && top().listText)
        decoded.replace(QChar(0x03BF), QChar(0x25E6));
    appendString(decoded);
}

template <typename Text> void RtfInterpreter::Impl::appendString(Text text) {
    // This comes first because it may put out the pending text, which has to go to the side of the
    // table edge where it was read.
    prepareContent();
    const CharState& c = top().chr;
    // A run ends when text of another format arrives, not at the word that changes the format.
    // Formatting that is switched on and off again with no text between splits nothing.
    if (!(c == pendingChar)) {
        emitPending();
        pendingChar = c;
    }
    pendingText.append(text);
    paragraphOpen = true;
}

void RtfInterpreter::Impl::appendChar(char16_t c) {
    if (top().dest != Dest::Text || (top().chr.flags & RtfCharFlag::Hidden))
        return;
    appendString(QStringView(&c, 1));
}

void RtfInterpreter::Impl::appendUnicode(int value) {
    // \u takes a signed 16-bit value; larger values are taken as code points.
    qint64 code = value;
    if (code < 0)
        code += 65536;
    // Zero, values still negative after the shift and values past the last code point append
    // nothing, though handleWord() skips their fallback all the same.
    if (code <= 0 || code > 0x10FFFF)
        return;
    char16_t units[2];
    int count = 1;
    if (code > 0xFFFF) {
        // Two UTF-16 units are needed beyond U+FFFF: 128512, which is U+1F600, becomes 0xD83D and
        // 0xDE00.
        units[0] = QChar::highSurrogate(static_cast<char32_t>(code));
        units[1] = QChar::lowSurrogate(static_cast<char32_t>(code));
        count = 2;
    } else {
        units[0] = static_cast<char16_t>(code);
    }
    State& s = top();
    if (s.dest == Dest::FieldInstruction) {
        fields.instructionText(s.fieldDepth, QStringView(units, count));
        return;
    }
    if (s.dest != Dest::Text || (s.chr.flags & RtfCharFlag::Hidden))
        return;
    if (code >= 0xF020 && code <= 0xF0FF) {
        // A symbol font's glyph as Unicode writes it: U+F000 plus the font's byte.
        const int codePage = fonts.codePage(s.chr.font);
        if (codePage == RtfCodePage::Symbol || codePage == RtfCodePage::Wingdings) {
            // U+F0B7 gives the byte 0xB7, which joins the waiting bytes as an escaped byte would
            // and is decoded by the symbol font's page. In other fonts the character is kept as it
            // is.
            const char byte = static_cast<char>(code - 0xF000);
            addBytes(&byte, 1, codePage);
            return;
        }
    }
    appendString(QStringView(units, count));
}

// All text leaves the interpreter here: no control character but tab gets through.
void RtfInterpreter::Impl::emitPending() {
    if (pendingText.isEmpty())
        return;
    const char16_t* begin = reinterpret_cast<const char16_t*>(pendingText.constData());
    const char16_t* end = begin + pendingText.size();
    // Searched for in the constant data first, so a run with nothing to drop is passed on without
    // being rewritten.
    const char16_t* bad = std::find_if(begin, end, isForbidden);
    if (bad != end) {
        const auto kept = std::remove_if(pendingText.begin() + (bad - begin), pendingText.end(),
                                         [](QChar c) { return isForbidden(c.unicode()); });
        pendingText.truncate(kept - pendingText.begin());
        if (pendingText.isEmpty())
            return;
    }
    out.text(pendingText, resolve(pendingChar));
    // Unlike clear(), this keeps the buffer for the next run when no one else shares it.
    pendingText.resize(0);
}

// Looks up the tables for a state on its first use and keeps the result. The reference returned
// points into formats and holds until a later call adds another format. Runs often repeat the last
// state, which is compared first to save the hashing.
const RtfCharFormat& RtfInterpreter::Impl::resolve(const CharState& c) {
    if (lastResolvedId >= 0 && c == lastResolved)
        return formats[static_cast<size_t>(lastResolvedId)];
    // The id is the index push_back() is about to fill: with three formats stored, a new state
    // gets 3. Nothing may be added to formats in between.
    const auto [it, inserted] = formatIds.try_emplace(c, static_cast<int>(formats.size()));
    if (inserted) {
        RtfCharFormat f;
        f.id = it->second;
        f.bold = c.flags & RtfCharFlag::Bold;
        f.italic = c.flags & RtfCharFlag::Italic;
        f.underline = c.flags & RtfCharFlag::Underline;
        f.strike = c.flags & RtfCharFlag::Strike;
        f.caps = c.flags & RtfCharFlag::Caps;
        f.smallCaps = c.flags & RtfCharFlag::SmallCaps;
        f.letterSpacing = c.spacing;
        f.vertical = c.vertical > 0   ? RtfCharFormat::Vertical::Super
                     : c.vertical < 0 ? RtfCharFormat::Vertical::Sub
                                      : RtfCharFormat::Vertical::Normal;
        f.fontSizeHalfPoints = c.fontSize;
        // A symbol font's text is read as the Unicode characters it draws, which the
        // pane's own fonts show.
        const RtfFontTable::Font* font = fonts.find(c.font);
        if (font && font->codePage != RtfCodePage::Symbol &&
            font->codePage != RtfCodePage::Wingdings)
            f.fontFamily = font->family;
        f.foreground = colours.colour(c.foreground);
        f.background = colours.colour(c.background);
        f.href = fields.linkTarget(c.link);
        formats.push_back(std::move(f));
    }
    lastResolved = c;
    lastResolvedId = it->second;
    return formats[static_cast<size_t>(lastResolvedId)];
}

// The move into or out of a table waits for the first content after \intbl or \pard. Text pending
// from before is put out first, so that it stays on its own side.
void RtfInterpreter::Impl::prepareContent() {
    const bool inTable = top().inTable;
    if (tables.contentMoves(inTable)) {
        emitPending();
        tables.moveContent(inTable);
    }
}

void RtfInterpreter::Impl::paragraphEnd() {
    if (top().dest != Dest::Text)
        return;
    // An empty paragraph counts as content too, so the move has to happen even when no text came
    // before this end.
    prepareContent();
    emitPending();
    // A paragraph takes the properties in force at its end, so \qc anywhere before the \par
    // centres the whole of it.
    out.paragraphEnd(top().para);
    paragraphOpen = false;
}

// Runs when the enclosing group's state is back, so top() describes the text the picture stands
// in: its formatting applies, and a picture within hidden text is not shown.
void RtfInterpreter::Impl::finishPicture() {
    const RtfPicture picture = pictures.take();
    if (top().dest != Dest::Text || (top().chr.flags & RtfCharFlag::Hidden))
        return;
    prepareContent();
    emitPending();
    out.picture(picture, resolve(top().chr));
    paragraphOpen = true;
}

// A footnote or endnote in the text: its group is kept aside, to be shown at the end.
void RtfInterpreter::Impl::recordNote() {
    const State& s = top();
    // A note within a note is not recorded. During a replay the scanner's positions count from the
    // start of the note's bytes, and record() needs offsets in the input.
    if (s.dest != Dest::Text || (s.chr.flags & RtfCharFlag::Hidden) || notes.replaying()) {
        skipCurrentGroup();
        return;
    }
    const qsizetype begin = scanner->position();
    const RtfNotes::Kind kind = noteKindAt(begin);
    const bool closed = scanner->skipGroup();
    // The closing brace is left out: if the scanner stands at 151 after it, the note ends at 150.
    // A group that is never closed has no brace to take off and runs to where the scanner stopped.
    const qsizetype end = scanner->position() - (closed ? 1 : 0);
    notes.record(begin, end, kind);
    leaveSkippedGroup();
}

// A note's group read from `from` on, just after its \footnote: an endnote says so among
// its first words.
RtfNotes::Kind RtfInterpreter::Impl::noteKindAt(qsizetype from) const {
    // A scanner of its own, so that looking ahead does not move the one being read.
    RtfScanner peek(input->constData() + from, std::min(input->size() - from, kNoteLookahead));
    for (int i = 0; i < 8; ++i) {
        const RtfToken token = peek.next();
        if (token.type == RtfToken::Type::ControlSymbol && token.symbol == '*')
            continue;
        // Text or a brace ends the search, and the note is then a footnote.
        if (token.type != RtfToken::Type::ControlWord)
            break;
        if (rtfWord(token.data, token.size).keyword == K::Endnote)
            return RtfNotes::Kind::Endnote;
    }
    return RtfNotes::Kind::Footnote;
}

// The kind of the note a reference mark refers to: the next note's group, looked for a
// short way ahead of the mark, before any other mark.
RtfNotes::Kind RtfInterpreter::Impl::markedKindAt(qsizetype from) const {
    RtfScanner peek(input->constData() + from, std::min(input->size() - from, kNoteLookahead));
    for (int i = 0; i < 256; ++i) {
        const RtfToken token = peek.next();
        if (token.type == RtfToken::Type::End)
            break;
        if (token.type != RtfToken::Type::ControlWord)
            continue;
        const RtfKeyword keyword = rtfWord(token.data, token.size).keyword;
        // The position counts from where the peek began, so adding it to from gives the offset in
        // the input just after the \footnote.
        if (keyword == K::Footnote)
            return noteKindAt(from + peek.position());
        // Another mark comes first, so the next note is not this mark's; it counts as a footnote.
        if (keyword == K::FootnoteMark)
            break;
    }
    return RtfNotes::Kind::Footnote;
}

// \chftn: the number of a note's reference mark, raised; in the note itself, the number
// of the mark that refers to it.
void RtfInterpreter::Impl::noteMark() {
    State& s = top();
    if (s.dest != Dest::Text || (s.chr.flags & RtfCharFlag::Hidden))
        return;
    // A replayed note must not look ahead, as its scanner's position is not an offset in the input
    // that markedKindAt() reads.
    const QString mark = notes.mark(notes.replaying() ? RtfNotes::Kind::Footnote
                                                      : markedKindAt(scanner->position()));
    if (mark.isEmpty())
        return;
    // appendString() takes the format from top(), so the group's state is raised for the mark
    // alone and then put back.
    const CharState saved = s.chr;
    s.chr.vertical = 1;
    appendString(mark);
    s.chr = saved;
}

// The notes, in the order of the text, after the body under a short rule. Each is read
// from its own bytes with a fresh group state, as the body reads.
void RtfInterpreter::Impl::emitNotes() {
    // Body text that ended without a \par gets its paragraph end here, or the rule would join its
    // last line.
    if (paragraphOpen) {
        emitPending();
        out.paragraphEnd(top().para);
        paragraphOpen = false;
    }
    RtfScanner* const bodyScanner = scanner;
    const std::vector<RtfNotes::Note>& all = notes.notes();
    const std::vector<size_t> order = notes.shownOrder();
    for (const size_t i : order) {
        const RtfNotes::Note& note = all[i];
        RtfScanner noteScanner(input->constData() + note.begin, note.end - note.begin);
        scanner = &noteScanner;
        // Keeps the state outside any group and adds a fresh one for the note. These two entries
        // are the floor closeGroup() holds to during a replay.
        stack.resize(1);
        stack.emplace_back();
        // The body or the note before may have ended with groups, fields or a picture still open,
        // and none of that may leak into this note. The body's end also left done set, with which
        // runTokens() would read nothing.
        overflow = 0;
        overflowSaved.clear();
        fields.closeAll();
        pictures.start();
        skipFallback = 0;
        star = false;
        done = false;
        // Written once, before the first note, and in its fresh state, so the rule has default
        // formatting.
        if (i == order.front()) {
            appendString(QStringView(kNoteRule));
            paragraphEnd();
        }
        // Has to be set before any token is read, as the handling of braces, marks and nested
        // notes depends on it. The index is the one in notes(), not the place in the shown order.
        notes.setReplayed(static_cast<int>(i));
        // Reads the whole note whatever limit step() was given, so the notes come out together in
        // the final step.
        runTokens();
        flushBytes();
        emitPending();
        if (tables.closeCell(top().para))
            paragraphOpen = false;
        // A note that lacks a closing \par gets its paragraph end, so the next one starts on its
        // own line.
        if (paragraphOpen) {
            out.paragraphEnd(top().para);
            paragraphOpen = false;
        }
    }
    notes.setReplayed(-1);
    pictures.start();
    // The last note's scanner lived in the loop, so the pointer must go back to one that still
    // exists.
    scanner = bodyScanner;
}
