; Forms that other Debian assemblers encode wrongly; the processor fixtures
; depend on these bytes.
	.org 0
	ld ixh,a
	ld a,iyl
	sll b
	rlc (ix+5),c
	in f,(c)
	out (c),0
	jp target
	.org 0x20
target:
	halt
