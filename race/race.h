#pragma once

// The race of the two tractors from the start line to the finish, with its result.
void PRETEKY();
