# Sources of the file layer, added to the kyvlogic library.
set(KYV_FILES_SOURCES
    platform/files/textcodec.h platform/files/textcodec.cpp
    platform/files/atomicfile.h platform/files/atomicfile.cpp
    platform/files/bytefingerprint.h platform/files/bytefingerprint.cpp
    platform/files/recoverystore.h platform/files/recoverystore.cpp
    platform/files/documentfile.h platform/files/documentfile.cpp
    platform/files/freememory.h platform/files/freememory.cpp
    platform/files/includecache.h platform/files/includecache.cpp
    platform/files/pathwatcher.h platform/files/pathwatcher.cpp
    platform/files/statefolder.h platform/files/statefolder.cpp
    platform/files/recentfiles.h platform/files/recentfiles.cpp
)
