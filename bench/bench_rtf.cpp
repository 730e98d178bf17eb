// RTF reader speed: the scanner alone, the document build, loading a rich pane beside its
// floor (the same characters put into the same kind of pane with setPlainText), and hostile
// files loaded in a fresh process each, with their time and peak memory.
#include "platform/richtext/richtextpane.h"
#include "platform/rtf/rtfinterpreter.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfscanner.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

// CPU time of this thread: the pane comparison is not disturbed by other processes.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// A Word-like file: a large header, runs wrapped in groups with bidi and revision noise,
// accented letters as hex, a hyperlink field and a table now and then.
QByteArray wordLikeRtf(qsizetype target) {
    QByteArray rtf =
        "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505"
        "\\deflang1033{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose "
        "02020603050405020304}Times New Roman;}{\\f37\\fbidi "
        "\\fswiss\\fcharset0\\fprq2{\\*\\panose "
        "020f0502020204030204}Calibri;}}{\\colortbl;\\red0\\green0\\blue0;\\red5\\green99\\blue193;"
        "}"
        "{\\stylesheet{\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\f37\\fs22\\lang1033 "
        "\\snext0 Normal;}{\\s1\\ql\\sb240\\keepn\\b\\fs32\\cf2 \\sbasedon0 \\snext0 heading "
        "1;}}{\\*\\rsidtbl \\rsid1\\rsid2}{\\info{\\title Bench}}\n";
    static const char* const words[] = {"rifle",  "armour", "range",   "reload", "magazine",
                                        "muzzle", "sight",  "calibre", "weight", "damage"};
    int n = 0;
    while (rtf.size() < target) {
        ++n;
        if (n % 40 == 0) {
            rtf += "\\pard\\plain \\ltrpar\\s1\\ql \\li0\\ri0\\sb240\\keepn \\rtlch\\fcs1 \\af0 "
                   "\\ltrch\\fcs0 \\b\\fs32\\cf2 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 "
                   "Section ";
            rtf += QByteArray::number(n / 40);
            rtf += "}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 \\par }\n";
            continue;
        }
        if (n % 97 == 0) {
            rtf += "\\trowd \\irow0\\ltrrow\\trgaph108\\cellx4680\\cellx9360\\pard\\plain "
                   "\\ltrpar\\ql \\intbl {\\insrsid1 Name\\cell Value\\cell }\\pard\\plain "
                   "\\intbl {\\insrsid1 \\trowd\\cellx4680\\cellx9360\\row }\n";
            continue;
        }
        rtf += "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar"
               "\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\rtlch"
               "\\fcs1 \\af0\\afs22\\alang1025 \\ltrch\\fcs0 \\f37\\fs22\\lang1033\\langfe1033"
               "\\cgrid\\langnp1033\\langfenp1033 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 ";
        for (int w = 0; w < 24; ++w) {
            rtf += words[(n + w) % 10];
            rtf += ' ';
        }
        rtf += "}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\b\\insrsid2 bold caf\\'e9 }{\\rtlch\\fcs1 "
               "\\af0 \\ltrch\\fcs0 \\i\\insrsid1 italic na\\u239\\'efve }";
        if (n % 7 == 0)
            rtf += "{\\field{\\*\\fldinst {\\insrsid1  HYPERLINK \"https://example.com/\" }}"
                   "{\\fldrslt {\\cs15\\ul\\cf2\\insrsid1 link}}}";
        rtf += "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 ";
        for (int w = 0; w < 16; ++w) {
            rtf += words[(n * 3 + w) % 10];
            rtf += ' ';
        }
        rtf += "\\par }\n";
    }
    rtf += "}";
    return rtf;
}

// A reference list as WordPad saves it: one class a line, names in bold.
QByteArray referenceListRtf(qsizetype target) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0"
                     "\\fnil\\fcharset0 Courier New;}}\n{\\*\\generator Riched20 "
                     "10.0.19041}\\viewkind4\\uc1 \n\\pard\\f0\\fs20\\lang9 ";
    int n = 0;
    while (rtf.size() < target) {
        ++n;
        rtf += "class \\b Unit";
        rtf += QByteArray::number(n);
        rtf += "\\b0  : UnitBase \\{ scope = 2; displayName = \"Unit ";
        rtf += QByteArray::number(n);
        rtf += "\"; \\}\\par\n";
    }
    rtf += "}";
    return rtf;
}

const QByteArray& wordInput() {
    static const QByteArray bytes = wordLikeRtf(10 * 1024 * 1024);
    return bytes;
}

const QByteArray& listInput() {
    static const QByteArray bytes = referenceListRtf(2 * 1024 * 1024);
    return bytes;
}

const QByteArray& input(int which) {
    return which == 0 ? wordInput() : listInput();
}

class NullOutput : public RtfOutput {
public:
    qsizetype characters = 0;
    void text(const QString& text, const RtfCharFormat&) override { characters += text.size(); }
    void picture(const RtfPicture&, const RtfCharFormat&) override {}
    void paragraphEnd(const RtfParaFormat&) override { ++characters; }
    void cellStart(int, int) override {}
    void cellEnd(const RtfParaFormat&) override {}
    void rowEnd() override {}
    void tableEnd() override {}
    void finish(const RtfParaFormat&) override {}
};

void BM_Scanner(benchmark::State& state) {
    const QByteArray& bytes = input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RtfScanner scanner(bytes.constData(), bytes.size());
        qsizetype tokens = 0;
        while (scanner.next().type != RtfToken::Type::End)
            ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Scanner)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Interpreter(benchmark::State& state) {
    const QByteArray& bytes = input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        NullOutput output;
        RtfInterpreter(output).run(bytes);
        benchmark::DoNotOptimize(output.characters);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Interpreter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Document(benchmark::State& state) {
    const QByteArray& bytes = input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QTextDocument document;
        buildRtfDocument(bytes, &document);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Document)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Lays the whole document of a shown pane out and paints what shows, as the user waits for.
void layOut(RichTextPane& pane) {
    QCoreApplication::processEvents();
    (void)pane.document()->documentLayout()->documentSize();
    pane.editor()->viewport()->repaint();
}

QString writeTemporary(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Rich pane load as the user sees it (the file opened into a shown pane, the document laid
// out and painted) beside its floor (the same characters put into a shown pane of the same
// kind with setPlainText, laid out and painted), interleaved in each iteration. Counters
// give both times and the ratio; the benchmark's own time is the rich load. Times are
// thread CPU times.
void BM_PaneLoad(benchmark::State& state) {
    const QByteArray& bytes = input(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString path = writeTemporary(dir, QStringLiteral("pane.rtf"), bytes);
    QString plain;
    {
        QTextDocument document;
        buildRtfDocument(bytes, &document);
        plain = document.toPlainText();
    }
    RichTextPane richPane;
    richPane.setReadOnly(true);
    richPane.resize(800, 600);
    richPane.show();
    RichTextPane floorPane;
    floorPane.setReadOnly(true);
    floorPane.resize(800, 600);
    floorPane.show();
    layOut(richPane);
    layOut(floorPane);
    double richSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        floorPane.richEditor()->setPlainText(plain);
        layOut(floorPane);
        floorSeconds += threadSeconds() - start;

        start = threadSeconds();
        richPane.loadFromFile(path);
        layOut(richPane);
        const double rich = threadSeconds() - start;
        richSeconds += rich;
        state.SetIterationTime(rich);
    }
    if (!richPane.document()->lastBlock().layout() ||
        richPane.document()->lastBlock().layout()->lineCount() == 0)
        state.SkipWithError("the rich pane was not laid out to its end");
    state.counters["floor_ms"] = floorSeconds * 1000 / state.iterations();
    state.counters["rich_ms"] = richSeconds * 1000 / state.iterations();
    state.counters["ratio"] = richSeconds / floorSeconds;
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_PaneLoad)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One load of a file in a fresh process (the probe): wall milliseconds of the load into a
// shown pane, laid out and painted, the process's peak resident memory, and the
// milliseconds until the first page was painted.
struct ProbeResult {
    double milliseconds = -1;
    double peakMb = -1;
    double firstPageMs = -1;
};

ProbeResult probe(const QString& path) {
    QProcess process;
    process.start(QStringLiteral(KYV_RTF_PROBE), {path});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    const QList<QByteArray> fields = process.readAllStandardOutput().simplified().split(' ');
    if (fields.size() != 3)
        return {};
    return {fields[0].toDouble(), fields[1].toDouble() / 1024.0, fields[2].toDouble()};
}

// The probe's own cost: a one-word file.
const ProbeResult& probeBaseline() {
    static const ProbeResult result = [] {
        QTemporaryDir dir;
        return probe(writeTemporary(dir, QStringLiteral("base.rtf"), "{\\rtf1 x}"));
    }();
    return result;
}

// Hostile files, each loaded in a fresh process: time and peak memory beside the probe's
// baseline (a one-word file). The aim for any file under 10 MB: 2 s and 300 MB. Long
// paragraphs, many runs in one and many paragraphs are as heavy as it gets for the layout.
QByteArray hostileFile(int which) {
    switch (which) {
    case 0: // a few dozen pictures that claim a huge goal size
        return "{\\rtf1 " +
               QByteArray("{\\pict\\wmetafile8\\picw99999\\pich99999\\picwgoal31680\\pichgoal31680"
                          "\\picscalex1000\\picscaley1000 0100}")
                   .repeated(40) +
               "}";
    case 1: { // small JPEGs that claim 8000 x 8000 pixels
        QFile file(QStringLiteral(KYV_FIXTURES_DIR "/rtf/red16x8.jpg"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing red16x8.jpg");
        QByteArray jpeg = file.readAll();
        // The frame header: FF C0, length, precision, then height and width.
        const qsizetype frame = jpeg.indexOf("\xFF\xC0");
        if (frame < 0)
            qFatal("red16x8.jpg has no baseline frame header");
        for (int i : {5, 7}) {
            jpeg[frame + i] = char(8000 >> 8);
            jpeg[frame + i + 1] = char(8000 & 0xFF);
        }
        return "{\\rtf1 " + ("{\\pict\\jpegblip " + jpeg.toHex() + "}").repeated(16) + "}";
    }
    case 2: // 400,000 empty pictures
        return "{\\rtf1 " + QByteArray("{\\pict}").repeated(400000) + "}";
    case 3: // a million nested groups
        return "{\\rtf1 " + QByteArray(1000000, '{') + "deep" + QByteArray(1000000, '}') + "}";
    case 4: // one paragraph of 40,000 bold and plain runs, words of two letters
        return "{\\rtf1 " + QByteArray("\\b ab\\b0  cd ").repeated(20000) + "}";
    case 5: // one paragraph of 40,000 bold and plain runs with no space between
        return "{\\rtf1 " + QByteArray("{\\b x}y").repeated(40000) + "}";
    case 6: // 200,000 short paragraphs
        return "{\\rtf1 " + QByteArray("a\\par ").repeated(200000) + "}";
    case 7: // 2 MB of words in one paragraph
        return "{\\rtf1 " + QByteArray("rifle armour range reload magazine ").repeated(60000) + "}";
    case 8: // 2 MB of one word
        return "{\\rtf1 " + QByteArray(2 * 1024 * 1024, 'x') + "}";
    case 9: // 2 MB of words on one line, a plain text file in a rich pane
        return QByteArray("rifle armour range reload magazine ").repeated(60000);
    case 10: // 200,000 short lines of plain text in a rich pane
        return QByteArray("a\n").repeated(200000);
    case 11: { // a table of 64 columns and 2,000 rows
        QByteArray edges;
        for (int column = 1; column <= 64; ++column)
            edges += "\\cellx" + QByteArray::number(column * 100);
        return "{\\rtf1 " +
               ("\\trowd" + edges + "\\pard\\intbl " + QByteArray("w\\cell ").repeated(64) +
                "\\row")
                   .repeated(2000) +
               "}";
    }
    case 12: // a table of 400,000 rows of two cells, 9.6 MB
        return "{\\rtf1 \\trowd\\cellx1000\\cellx2000 " +
               QByteArray("\\intbl a\\cell b\\cell\\row").repeated(400000) + "}";
    case 13: // one cell of 200,000 paragraphs
        return "{\\rtf1 \\trowd\\cellx1000 \\intbl " + QByteArray("a\\par ").repeated(200000) +
               "\\cell\\row}";
    case 14: // 200,000 paragraphs with a tab stop and a tab
        return "{\\rtf1 \\tx1000 " + QByteArray("a\\tab b\\par ").repeated(200000) + "}";
    case 15: { // 20,000 font families, each used once
        QByteArray table = "{\\fonttbl";
        QByteArray runs;
        for (int font = 0; font < 20000; ++font) {
            table += "{\\f" + QByteArray::number(font) + " Face" + QByteArray::number(font) + ";}";
            runs += "{\\f" + QByteArray::number(font) + " a}";
        }
        return "{\\rtf1" + table + "}" + runs + "}";
    }
    case 16: // a document 8,450,000 pixels tall in 22 KB
        return "{\\rtf1 \\sl-31680 " + QByteArray("a\\par ").repeated(4000) + "}";
    default: // 1,700,000 short paragraphs, 10 MB: as many lines as a file can hold
        return "{\\rtf1 " + QByteArray("a\\par ").repeated(1700000) + "}";
    }
}

void BM_HostileFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray bytes = hostileFile(static_cast<int>(state.range(0)));
    const QString path = writeTemporary(dir, QStringLiteral("hostile.rtf"), bytes);
    const ProbeResult& base = probeBaseline();
    double peakMb = 0;
    double totalMs = 0;
    double firstPageMs = 0;
    for (auto _ : state) {
        const ProbeResult result = probe(path);
        if (result.milliseconds < 0) {
            state.SkipWithError("the probe failed");
            return;
        }
        peakMb = std::max(peakMb, result.peakMb);
        totalMs += result.milliseconds;
        firstPageMs += result.firstPageMs;
        state.SetIterationTime(result.milliseconds / 1000.0);
    }
    state.counters["file_kb"] = bytes.size() / 1024.0;
    state.counters["load_ms"] = totalMs / state.iterations();
    state.counters["first_page_ms"] = firstPageMs / state.iterations();
    state.counters["base_ms"] = base.milliseconds;
    state.counters["peak_mb"] = peakMb;
    state.counters["base_mb"] = base.peakMb;
}
BENCHMARK(BM_HostileFile)
    ->ArgName("case")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->DenseRange(3, 17)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
