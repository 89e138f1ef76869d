// tellar2: the text presenter.
#pragma once
