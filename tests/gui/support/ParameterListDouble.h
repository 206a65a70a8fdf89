#pragma once
// A parameter list double: names by object address and device values by
// parameter name, with a count of the drive reads asked for.

#include "core/services/ParameterListServices.h"

#include <map>
#include <utility>

namespace qoma::guitest {

class ParameterListDouble : public gui::ParameterListServices {
public:
    std::optional<gui::ParameterName> findByAddress(qint16 index, qint16 subindex) const override
    {
        const auto found = names.find({index, subindex});
        if (found == names.end()) return std::nullopt;
        return found->second;
    }
    std::optional<double> receiveDeviceValue(const QString& name) override
    {
        ++reads;
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::pair<qint16, qint16>, gui::ParameterName> names;
    std::map<QString, double> values;
    int reads = 0;
};

} // namespace qoma::guitest
