#pragma once

#include "writers/xls/workbooktemplate.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace tarvello::xls {

/// A copy of a template, with rows of texts added to its worksheet after the rows that it holds. Rows are
/// encoded as they come, so that bytes() has little left to do.
class Workbook
{
public:
    explicit Workbook(std::shared_ptr<const WorkbookTemplate> source);

    /// Of the rows added
    int rowCount() const { return m_rowCount; }
    bool isFull() const { return m_rowCount == m_source->sheet().room; }

    /// A text for each column; an empty one leaves its cell blank. The workbook must not be full.
    void addRow(const QStringList &cells);

    /// The content of the file.
    QByteArray bytes() const;

private:
    using Block = WorkbookTemplate::Block;
    using Edit = WorkbookTemplate::Edit;
    using TextPlace = WorkbookTemplate::TextPlace;

    /// Where a new text begins
    struct NewTextPlace
    {
        qsizetype block;
        qsizetype inBlock;
    };

    qsizetype numberOf(const QString &text);
    void finishBlock();
    QList<Block> lastBlocks() const;
    std::array<quint32, 4> dimensions() const;
    qsizetype textCount() const;
    qsizetype textsPerBucket() const;
    qsizetype newTextsSize() const;
    Fields textsIndex(const std::function<qsizetype(qsizetype)> &moved, qsizetype textsAt) const;

    std::shared_ptr<const WorkbookTemplate> m_source;

    // The texts added to the table
    QHash<QString, qsizetype> m_textNumbers; ///< of the template's texts too
    qsizetype m_newTextCount = 0;
    QList<Fields> m_textBlocks{1}; ///< a record's worth each; the first goes on in the last of the table
    QList<NewTextPlace> m_newTextPlaces; ///< of every eighth text
    qsizetype m_cellCount = 0;

    // The rows added
    int m_rowCount = 0;
    int m_firstColumn = WorkbookTemplate::columnLimit;
    int m_endColumn = 0;
    Fields m_blocks;              ///< the finished row blocks
    QList<qsizetype> m_blockEnds; ///< in m_blocks
    Block m_block;                ///< that is being filled
};

/// The template, once a workbook made of it reads back whole with a row added. Throws Error as the template
/// does, and when the workbook does not read back: then the template is damaged in a way that its reading
/// did not see.
std::shared_ptr<const WorkbookTemplate> readTemplate(const QByteArray &file, const QString &sheetName);

} // namespace tarvello::xls
