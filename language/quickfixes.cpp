#include "language/quickfixes.h"

std::vector<const ConfigFault*> quickFixesFor(const std::vector<ConfigFault>& faults,
                                              qsizetype from, qsizetype to,
                                              const DocumentLines& lines) {
    std::vector<const ConfigFault*> touching;
    std::vector<const ConfigFault*> onLines;
    const qsizetype firstLine = lines.lineOf(from);
    const qsizetype lastLine = lines.lineOf(to);
    for (const ConfigFault& fault : faults) {
        if (!fault.fix.isValid())
            continue;
        if (fault.position <= to && fault.position + fault.length >= from) {
            touching.push_back(&fault);
            continue;
        }
        const qsizetype line = lines.lineOf(fault.position);
        if (line >= firstLine && line <= lastLine)
            onLines.push_back(&fault);
        else if (line > lastLine)
            break; // the faults are in the order of the text
    }
    touching.insert(touching.end(), onLines.begin(), onLines.end());
    return touching;
}
