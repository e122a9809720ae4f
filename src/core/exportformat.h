#pragma once

#include <QList>
#include <QString>

namespace tarvello {

/// The numbers are stored, in Lists.formatID and history.formatID.
/// Hermes KBF is not among them: it is a setting that holds for every list.
enum class ExportFormat {
    Amibroker = 0,
    MetastockEod = 1,
    MetastockIntraday = 2,
    PrnPerSymbol = 3,
    AdvancedGet = 4,
    Ascii = 5,
    PrnAllSymbols = 6,
    Excel = 7,
    Vision2000 = 8,
    Vikingen = 9,
    EasyCharts = 10,
    Database = 11,
};

/// The caption in the lists' format column; empty for the database and for an unknown number.
QString exportFormatName(ExportFormat format);

bool isMetastock(ExportFormat format);

/// Where the quotes of one list go.
struct ExportTarget
{
    ExportFormat format = ExportFormat::Amibroker;
    QString folder;    ///< as stored; paths::resolve() makes a path of it
    QString extension; ///< with its dot
    bool openInterest = false;

    bool operator==(const ExportTarget &) const = default;
};

/// True when a run into these targets makes any file: the database and intraday lists do not count.
bool anyExportSelected(const QList<ExportTarget> &targets, bool exportKbf);

} // namespace tarvello
