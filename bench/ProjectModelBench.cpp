// Project model speed: 10,000 item records written as ItemData elements, the document parsed and
// the records read back; an ASS script of 5,000 Dialogue lines parsed and written. Records carry
// no files, so nothing is probed or copied.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDomDocument>
#include <QString>

#include <memory>
#include <vector>

#include "project/MAssInfo.h"
#include "project/MItemData.h"
#include "BenchApplication.h"

namespace {

// Each write and read benchmark reports this many items per iteration, so its items-per-second
// figure is records handled.
constexpr int kRecords = 10000;
constexpr int kDialogues = 5000;

// Every record is a caption with its own start time and a script whose title carries its index, so
// no two records write the same XML; record 7 runs from 7 to 4007.
std::vector<std::unique_ptr<MItemData>> makeRecords()
{
    std::vector<std::unique_ptr<MItemData>> records;
    for (int i = 0; i < kRecords; ++i) {
        auto record = std::make_unique<MItemData>();
        record->itemtype = ItemTypeCaption;
        record->starttime = i;
        record->endtime = i + 4000;
        record->rotate = {90, -10};
        record->assContent = QStringLiteral("[Script Info]\r\nTitle: caption %1\r\n").arg(i);
        records.push_back(std::move(record));
    }
    return records;
}

// Wraps all the records' XML in one Trace root so that QDomDocument accepts the text as a single
// document, and so that BM_ItemDataRead finds the records as that root's children.
QString traceText(const std::vector<std::unique_ptr<MItemData>>& records)
{
    QString text = QStringLiteral("<Trace>");
    for (const auto& record : records)
        text += record->toXml();
    return text + QStringLiteral("</Trace>");
}

void BM_ItemDataWrite(benchmark::State& state)
{
    // The records are built before the loop, so only the writing is timed.
    const auto records = makeRecords();
    for (auto _ : state)
        benchmark::DoNotOptimize(traceText(records));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ItemDataWrite)->Unit(benchmark::kMillisecond);

void BM_ItemDataParseDocument(benchmark::State& state)
{
    // The text is written once, outside the timed loop, so each iteration measures only
    // setContent.
    const QString text = traceText(makeRecords());
    for (auto _ : state) {
        QDomDocument doc;
        benchmark::DoNotOptimize(doc.setContent(text));
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ItemDataParseDocument)->Unit(benchmark::kMillisecond);

void BM_ItemDataRead(benchmark::State& state)
{
    QDomDocument doc;
    // Parsed once before the loop; each iteration reads every child of the Trace root into a fresh
    // record.
    doc.setContent(traceText(makeRecords()));
    for (auto _ : state) {
        int read = 0;
        for (QDomNode node = doc.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
            MItemData record;
            record.fromXml(node);
            ++read;
        }
        // Passing the count keeps the read loop from being optimised away.
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ItemDataRead)->Unit(benchmark::kMillisecond);

void BM_AssParseAndWrite(benchmark::State& state)
{
    MAssInfo source;
    for (int i = 0; i < kDialogues; ++i)
        source.addDialogue(QStringLiteral("Line %1, with some words").arg(i), QStringLiteral("Sans"), 24,
                           Qt::yellow, i * 1000, i * 1000 + 900, 320, 300);
    const QString script = source.toAssText();
    // Each iteration parses the script into a new MAssInfo and writes it back, so both directions
    // are timed together.
    for (auto _ : state) {
        MAssInfo parsed;
        parsed.fromAssText(script);
        benchmark::DoNotOptimize(parsed.toAssText());
    }
    state.SetItemsProcessed(state.iterations() * kDialogues);
}
BENCHMARK(BM_AssParseAndWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    // No benchmark runs when the application could not be set up; the exit code is then 1.
    if (!app.isValid())
        return 1;
    return runRegisteredBenchmarks(argc, argv);
}
