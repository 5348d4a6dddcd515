; Bit-bangs the serial EEPROM behind 0x8000 as a script in work RAM at 0xD000
; tells it, storing what it reads from 0xC100 on and 1 in 0xC000 at the end.
; Script operations:
;   0            end
;   1 n hi lo    chip select high, shift out the n low bits of hi:lo, most significant first
;   2 w          clock in w words of 16 bits (most significant first), stored low byte first
;   3            chip select low
;   4 v          write v to the control register 0xFFFC
;   5 lo hi      read the byte at address hi:lo and store it
;   6 lo hi v    write v to address hi:lo
        .org 0
        di
        ld sp,0xdff0
        ld a,2
        ld (0xffff),a           ; the Sega mapper's set-up, twice over as games do
        ld (0xffff),a
        ld de,0x8000            ; the pins
        ld ix,0xd000
        ld iy,0xc100
next:   ld a,(ix+0)
        inc ix
        or a
        jr z,done
        dec a
        jr z,send
        dec a
        jr z,receive
        dec a
        jr z,deselect
        dec a
        jr z,control
        dec a
        jr z,peek
poke:   ld l,(ix+0)
        ld h,(ix+1)
        ld a,(ix+2)
        inc ix
        inc ix
        inc ix
        ld (hl),a
        jr next

done:   ld a,1
        ld (0xc000),a
idle:   jr idle

send:   ld b,(ix+0)
        ld h,(ix+1)
        ld l,(ix+2)
        inc ix
        inc ix
        inc ix
        ld a,16                 ; the first bit to go out becomes bit 15
        sub b
        jr z,send_bit
align:  add hl,hl
        dec a
        jr nz,align
send_bit:
        xor a
        add hl,hl               ; carry: the bit
        adc a,0x04              ; chip select, DI, clock low
        ld (de),a
        or 0x02                 ; clock rises
        ld (de),a
        djnz send_bit
        jp next

receive:
        ld c,(ix+0)
        inc ix
word:   ld b,16
        ld hl,0
bit:    ld a,0x04
        ld (de),a
        ld a,0x06               ; clock rises: DO shows the next bit
        ld (de),a
        ld a,(de)
        rra
        adc hl,hl
        djnz bit
        ld (iy+0),l
        ld (iy+1),h
        inc iy
        inc iy
        dec c
        jr nz,word
        jp next

deselect:
        xor a
        ld (de),a
        jp next

control:
        ld a,(ix+0)
        inc ix
        ld (0xfffc),a
        jp next

peek:   ld l,(ix+0)
        ld h,(ix+1)
        inc ix
        inc ix
        ld a,(hl)
        ld (iy+0),a
        inc iy
        jp next
