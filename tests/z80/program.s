; Calls, the stack, DJNZ, and interrupts in modes 1 and 2, each ending an
; EI;HALT. Writing port 0xFE asserts the interrupt line, 0xFF releases it.
; The test checks the results at 0x0400 and stops at `done` (0x0300).
	.org 0
	jp start

	.org 0x38
	out (0xFF),a
	ld hl,count1
	inc (hl)
	ei
	reti

	.org 0x100
start:
	ld sp,0xF000
	ld b,10
	xor a
sum_loop:
	add a,b
	djnz sum_loop
	ld (sum),a
	call double
	ld (doubled),a
	im 1
	out (0xFE),a
	ei
	halt
	di
	ld a,0x02
	ld i,a
	im 2
	out (0xFE),a
	ei
	halt
	di
	jp done

double:
	push bc
	ld b,a
	add a,b
	pop bc
	ret

mode2_handler:
	out (0xFF),a
	ld hl,count2
	inc (hl)
	ei
	reti

	.org 0x2FE
	.word mode2_handler

	.org 0x300
done:
	jp done

	.org 0x400
sum:	.byte 0
doubled:	.byte 0
count1:	.byte 0
count2:	.byte 0
