// korvex: the engine's parts meet here.
#pragma once
