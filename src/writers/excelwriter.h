#pragma once

#include "writers/quotewriter.h"
#include "writers/xls/workbook.h"

#include <QLocale>

#include <optional>

namespace tarvello {

/// A workbook of quotes without any rows: the template excel.tvl that the program comes with.
QByteArray blankQuoteWorkbook();

/// Excel: a new numbered workbook for each list of a daily run, and for each symbol of a historical run. Each
/// is a copy of the template excel.tvl, which the user may have changed, with the rows after those of its
/// sheet "Blad1". What the sheet has no room for goes to the next number.
class ExcelWriter : public QuoteWriter
{
public:
    explicit ExcelWriter(WriterContext context) : m_context(std::move(context)) {}

    Task<> open() override;
    void write(const Quote &quote) override;
    Task<> writeHistory(History history) override;
    void commit() override;
    Task<> finish(ListEnd end) override;

private:
    QStringList rowOf(const QString &symbol, const QString &name, const HistoryDay &day) const;
    void readTemplate();
    void startFromTemplate();
    /// Asks, if it may, to close a workbook that is in use.
    void save(bool mayAsk = true);

    /// Returns the path of the new file.
    QString createNumbered(const QString &prefix, const QByteArray &content);

    /// Runs a step on a file, again for as long as access is denied and the user offers to close the file.
    void askingToClose(const QString &path, const std::function<void()> &step);

    /// Runs a step that makes or replaces a file, and says that the folder cannot be written if access is
    /// denied.
    void inFolder(const std::function<void()> &step) const;

    WriterContext m_context;
    QLocale m_locale;
    std::optional<FolderListing> m_folder;
    TimeSlice m_slice;

    QByteArray m_templateFile;
    std::shared_ptr<const xls::WorkbookTemplate> m_template;

    // The workbook of a daily run
    std::optional<xls::Workbook> m_workbook;
    QString m_path;
    int m_savedRows = 0;
};

} // namespace tarvello
