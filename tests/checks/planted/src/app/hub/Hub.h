#pragma once
// The hub, on the top floor.
struct Hub {};
