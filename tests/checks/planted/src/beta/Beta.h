/*
 * Declares Alpha by name alone, so the two headers form no include cycle.
 */
#pragma once

class Alpha;
