// The installer: its dialogue and its screen helpers.
#pragma once
