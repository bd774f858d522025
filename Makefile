# Shorthands for tools/run.sh, which is what the README's commands run.
ARGS ?=

.PHONY: play test bench fuzz clean

play:
	bash tools/run.sh play $(ARGS)

test:
	bash tools/run.sh test

bench:
	bash tools/run.sh bench $(ARGS)

fuzz:
	bash tools/setup.sh
	bash tools/fuzz.sh $(ARGS)

clean:
	rm -rf build
