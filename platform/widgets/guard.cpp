#include "platform/widgets/guard.h"

#include "platform/errors/errors.h"
#include "platform/widgets/messageboxes.h"

#include <QString>
#include <new>

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Failure& failure) {
        showErrorBox(failure.message());
    } catch (const std::bad_alloc&) {
        showErrorBox(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showErrorBox(QStringLiteral("Unknown error"));
    }
}
