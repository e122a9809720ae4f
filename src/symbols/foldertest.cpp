#include "symbols/foldertest.h"

#include "core/prompts.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "platform/paths.h"

namespace tarvello {

FolderState testFolder(const QString &folder)
{
    const QString path = paths::resolve(folder);
    if (!files::folderExists(path))
        return FolderState::Missing;

    const bool written = tryQuietly([&] {
        const FolderListing listing(path);
        files::Replacement file(paths::withSeparator(path) + "test.txt");
        file.write("test\r\n");
        // It may hold the quotes of the symbol TEST. Then the draft is proof enough.
        if (!listing.contains("test.txt"))
            file.commitAsNew();
    });
    return written ? FolderState::Usable : FolderState::NotWritable;
}

} // namespace tarvello
