#pragma once

#include "writers/amibroker.h"
#include "writers/quotewriter.h"

#include <map>
#include <memory>

namespace tarvello {

/// Which writer serves which export format.
class WriterCatalog
{
public:
    using Maker = std::function<std::unique_ptr<QuoteWriter>(const WriterContext &)>;

    /// With the formats that are plain files. `amiBroker` is null where there is no way to reach it.
    explicit WriterCatalog(AmiBroker *amiBroker = nullptr);

    /// For a format whose writer needs more than its context gives.
    void add(ExportFormat format, Maker maker) { m_makers[format] = std::move(maker); }

    /// Throws Error when no writer serves the context's format.
    std::unique_ptr<QuoteWriter> make(const WriterContext &context) const;

private:
    std::map<ExportFormat, Maker> m_makers;
};

} // namespace tarvello
