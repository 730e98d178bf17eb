# Sources of the RTF reader and the JPEG decoder of its pictures (and of the windows'),
# added to the kyvlogic library.
set(KYV_RTF_SOURCES
    platform/rtf/jpegdecoder.h platform/rtf/jpegdecoder.cpp
    platform/rtf/rtfreader.h platform/rtf/rtfreader.cpp
    platform/rtf/rtfoutput.h
    platform/rtf/rtfscanner.h platform/rtf/rtfscanner.cpp
    platform/rtf/rtfkeywords.h platform/rtf/rtfkeywords.cpp
    platform/rtf/rtfcodepages.h platform/rtf/rtfcodepages.cpp
    platform/rtf/rtfcolourtable.h platform/rtf/rtfcolourtable.cpp
    platform/rtf/rtffonttable.h platform/rtf/rtffonttable.cpp
    platform/rtf/rtffields.h platform/rtf/rtffields.cpp
    platform/rtf/rtfpictures.h platform/rtf/rtfpictures.cpp
    platform/rtf/rtftables.h platform/rtf/rtftables.cpp
    platform/rtf/rtfnotes.h platform/rtf/rtfnotes.cpp
    platform/rtf/rtfstylesheet.h platform/rtf/rtfstylesheet.cpp
    platform/rtf/rtfinterpreter.h platform/rtf/rtfinterpreter.cpp
    platform/rtf/rtfplainmodel.h platform/rtf/rtfplainmodel.cpp
    platform/rtf/rtfdocumentbuilder.h platform/rtf/rtfdocumentbuilder.cpp
    platform/rtf/rtfpieces.h platform/rtf/rtfpieces.cpp
    platform/rtf/rtftext.h platform/rtf/rtftext.cpp
)
