/*
 * Declares Beta without including its header, leaving that include to Alpha.cpp.
 */
#pragma once

class Beta;
