/*
 * Calls pumpMessages() whenever the apartment's event descriptor becomes readable, through a
 * notifier that is the pump's child and dies with it.
 */
#include "com/qt/QtApartmentPump.h"

#include <QSocketNotifier>

#include "com/Apartment.h"

namespace qoma::com {

QtApartmentPump::QtApartmentPump(QObject* parent)
    : QObject(parent), notifier_(new QSocketNotifier(apartmentEventDescriptor(), QSocketNotifier::Read, this))
{
    connect(notifier_, &QSocketNotifier::activated, this, [] { pumpMessages(); });
}

} // namespace qoma::com
