// tarvello-template FILE: the build step that makes excel.tvl, the empty workbook.

#include "platform/files.h"
#include "writers/excelwriter.h"

using namespace tarvello;

int main(int argc, char *argv[])
{
    if (argc != 2) {
        qCritical("Usage: tarvello-template FILE");
        return EXIT_FAILURE;
    }
    try {
        files::replace(QString::fromLocal8Bit(argv[1]), blankQuoteWorkbook());
        return EXIT_SUCCESS;
    } catch (const std::exception &error) {
        qCritical("%s", error.what());
        return EXIT_FAILURE;
    }
}
