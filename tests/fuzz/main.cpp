#include "fuzz/targets.h"

#include <span>
#include <string_view>

namespace tarvello::fuzz {

namespace {

using Target = void (*)(const QByteArray &);

/// By the names of their folders in corpus/.
constexpr std::pair<std::string_view, Target> targets[] = {
    {"bridge", bridgeLines},
    {"history", historyAnswer},
    {"kbf", kbfFile},
    {"market", marketFile},
    {"metastock-data", metaStockData},
    {"metastock-index", metaStockIndexes},
    {"package", packageFile},
    {"pages", webPage},
    {"quotes", quoteAnswer},
    {"signature", signatureFile},
    {"symbol-table", symbolTable},
    {"symbols", symbolFile},
    {"text", textFile},
    {"workbook", workbookFile},
};

Target chosenTarget = nullptr;

} // namespace

void require(bool holds, const char *promise)
{
    if (!holds)
        qFatal("Not true: %s", promise);
}

} // namespace tarvello::fuzz

using namespace tarvello::fuzz;

extern "C" int LLVMFuzzerInitialize(int *count, char ***arguments)
{
    // libFuzzer leaves alone the options that start with two dashes.
    for (const std::string_view argument : std::span(*arguments, *count)) {
        for (const auto &[name, target] : targets) {
            if (argument == "--target=" + std::string(name))
                chosenTarget = target;
        }
    }
    require(chosenTarget, "--target= names a target");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char *bytes, size_t size)
{
    // Not a copy, whose spare capacity would hide a read beyond the end.
    chosenTarget(QByteArray::fromRawData(bytes, qsizetype(size)));
    return 0;
}

/// Syncing would take nearly all the time of the targets that write files.
extern "C" int fdatasync(int)
{
    return 0;
}
