#include "shell/windows/databaseexport.h"

#include "writers/mysqlwriter.h"
#include "writers/windows/accountdialog.h"

namespace tarvello {

void addDatabaseExport(WriterCatalog &writers, Services &services)
{
    const auto accounts = std::make_shared<MySqlAccountStore>(services.settingsStore);
    const auto prompt = std::make_shared<DialogAccountPrompt>();
    writers.add(ExportFormat::Database, [accounts, prompt](const WriterContext &context) {
        return std::make_unique<MySqlWriter>(context, *accounts, *prompt);
    });
}

} // namespace tarvello
