#pragma once

// The pages of the control center.
enum class DeskCenterPage { companion, tasks, focus, outfit, settings, cats, integration };
