; Halts until the interrupt the byte at 0x0100 chooses wakes it, and logs
; R and the V counter at each acceptance in the page at 0xC100 (its next
; free byte at 0xC000): 0 the frame interrupt, 1 the line interrupt every
; six lines, 2 the frame interrupt left pending and enabled again by a
; register write just before HALT, 3 the pause button with interrupts
; disabled. In the first two cases every HALT follows an EI at once.
        .org 0
        jp start

        .org 0x38
        push af
        ld a,r
        call log
        ld a,(0x0100)
        cp 2
        jr nz,ack
        ld a,0x80
        out (0xbf),a
        ld a,0x81
        out (0xbf),a
        pop af
        reti
ack:    in a,(0xbf)
        pop af
        reti

        .org 0x66
        push af
        ld a,r
        call log
        pop af
        retn

        .include "log.inc.s"

        .org 0x100
mode:   .byte 0

start:  di
        ld sp,0xdff0
        im 1
        ld hl,0xc100
        ld (0xc000),hl
        ld a,(0x0100)
        or a
        jr z,frame
        dec a
        jr z,line
        dec a
        jr z,enable
paused: halt
        jr paused

frame:  ld a,0xa0
        out (0xbf),a
        ld a,0x81
        out (0xbf),a
f_loop: ei
        halt
        jr f_loop

line:   ld a,0x14
        out (0xbf),a
        ld a,0x80
        out (0xbf),a
        ld a,5
        out (0xbf),a
        ld a,0x8a
        out (0xbf),a
l_loop: ei
        halt
        jr l_loop

enable: ei
        ld a,r
        and 0x1f
        ld b,a
        inc b
delay:  djnz delay
        ld a,0xa0
        out (0xbf),a
        ld a,0x81
        out (0xbf),a
        halt
        jr enable

