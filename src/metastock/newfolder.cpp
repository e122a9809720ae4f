#include "metastock/newfolder.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "writers/filenames.h"

namespace tarvello {

namespace {

/// The charting programs run on Windows, so what Windows refuses is refused here too.
bool isLegalName(const QString &name)
{
    return name != u"." && name != u".." && safeFileName(name) == name;
}

} // namespace

FolderTest testFolder(const QString &parent, const QString &name)
{
    if (!isLegalName(name))
        return FolderTest::Illegal;
    try {
        const QString probe = paths::withSeparator(parent) + name + "/test.tst";
        files::File::create(probe);
        files::remove(probe);
        return FolderTest::Exists;
    } catch (const Error &error) {
        if (error.number() == Error::FileExists)
            return FolderTest::Exists;
        return error.number() == Error::FileNotFound ? FolderTest::NotFound : FolderTest::Illegal;
    }
}

} // namespace tarvello
