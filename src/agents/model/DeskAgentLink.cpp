#include "agents/model/DeskAgentLink.h"

// Not built yet: no client is ever linked.

QString DeskAgentLink::ConfigError::localizedDescription() const
{
    return reason;
}

std::optional<DeskAgentLink> DeskAgentLink::current(const DeskAgentSource&)
{
    return std::nullopt;
}

std::variant<bool, DeskAgentLink::ConfigError> DeskAgentLink::isEnabled() const
{
    return false;
}

std::optional<DeskAgentLink::ConfigError> DeskAgentLink::setEnabled(bool) const
{
    return ConfigError{ConfigError::Kind::Io, QString()};
}
