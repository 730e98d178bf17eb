# Sources of the language server, kyvwendrake-ls, but its main(): the Language Server
# Protocol over standard input and output, on the config language. No widget: the language
# library, Qt Core, and what reads the reference lists.
set(KYV_SERVER_SOURCES
    server/messagereader.h server/messagereader.cpp
    server/jsonwriter.h server/jsonwriter.cpp
    server/jsonrpc.h server/jsonrpc.cpp
    server/requestcancellations.h server/requestcancellations.cpp
    server/messageinput.h server/messageinput.cpp
    server/messageoutput.h server/messageoutput.cpp
    server/servercommandline.h server/servercommandline.cpp
    server/protocoljson.h server/protocoljson.cpp
    server/clientincludes.h server/clientincludes.cpp
    server/opendocument.h
    server/opendocuments.h server/opendocuments.cpp
    server/serverlists.h server/serverlists.cpp
    server/diagnostics.h server/diagnostics.cpp
    server/completion.h server/completion.cpp
    server/hover.h server/hover.cpp
    server/definition.h server/definition.cpp
    server/documentsymbols.h server/documentsymbols.cpp
    server/foldingranges.h server/foldingranges.cpp
    server/codeactions.h server/codeactions.cpp
    server/languageserver.h server/languageserver.cpp
)
